#include "engine/ui/LayoutGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// A grid of 100 x 100 cells, no spacing or padding, three columns, rows not centred:
// the cell of index i lies at ((i % 3) * 100, (i / 3) * 100).
class GridTest : public ::testing::Test {
protected:
    Scene scene{"grid", 0};
    GameObject& grid = makeGrid("grid");
    GameObject& other = makeGrid("other");

    GameObject& makeGrid(const std::string& name) {
        GameObject& g = scene.createObject(name);
        g.addComponent<RectTransform>().place({0, 0}, {300, 1000}, {}, {0, 0});
        auto& layout = g.addComponent<LayoutGroup>();
        layout.cellSize = {100, 100};
        layout.spacing = {0, 0};
        layout.centreRows = false;
        return g;
    }
    GameObject& tile(const std::string& name, GameObject& parent) {
        GameObject& o = scene.createObject(name, &parent);
        o.addComponent<RectTransform>();
        return o;
    }
    // Each child's cell index, from its rectangle; -1 for a child outside the grid's cells.
    std::vector<int> cells(GameObject& parent) {
        std::vector<int> out;
        for (GameObject* child : parent.children()) {
            Rect r = rectOf(*child)->rect();
            out.push_back(static_cast<int>(r.y / 100) * 3 + static_cast<int>(r.x / 100));
        }
        return out;
    }
};

TEST_F(GridTest, EveryChangeOfTheChildrenPlacesThemAgain) {
    std::vector<GameObject*> t;
    for (int i = 0; i < 5; ++i) t.push_back(&tile("t" + std::to_string(i), grid));
    EXPECT_EQ(cells(grid), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(grid.getComponent<LayoutGroup>()->preferredHeight(300), 200);

    t[1]->setActive(false);  // hidden: the others close the gap; it sits after the last
    EXPECT_EQ(cells(grid), (std::vector<int>{0, 4, 1, 2, 3}));
    EXPECT_FLOAT_EQ(grid.getComponent<LayoutGroup>()->preferredHeight(300), 200);
    t[1]->setActive(true);
    EXPECT_EQ(cells(grid), (std::vector<int>{0, 1, 2, 3, 4}));

    scene.destroy(*t[0]);  // marked for removal: gone from the layout at once
    EXPECT_EQ(cells(grid), (std::vector<int>{4, 0, 1, 2, 3}));
    scene.destroyPending();
    EXPECT_EQ(cells(grid), (std::vector<int>{0, 1, 2, 3}));

    t[2]->setParent(&other);  // moved away, and moved back as the last child
    EXPECT_EQ(cells(grid), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(cells(other), (std::vector<int>{0}));
    t[2]->setAsLastSibling();
    t[2]->setParent(&grid);
    EXPECT_EQ(cells(grid), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(grid.children().back(), t[2]);

    tile("late", grid);
    EXPECT_EQ(cells(grid), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(grid.getComponent<LayoutGroup>()->preferredHeight(300), 200);
    EXPECT_FLOAT_EQ(other.getComponent<LayoutGroup>()->preferredHeight(300), 0);
}

TEST(StackLayout, FollowsItsChildrensSizesAsTheyChange) {
    Scene scene{"stack", 0};
    GameObject& list = scene.createObject("list");
    list.addComponent<RectTransform>().place({0, 0}, {300, 1000}, {}, {0, 0});
    auto& layout = list.addComponent<LayoutGroup>();
    layout.kind = LayoutGroup::Kind::vertical;
    layout.spacing = {0, 10};
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) {
        GameObject& row = scene.createObject("row", &list);
        rows.push_back(&row.addComponent<RectTransform>());
        rows.back()->sizeDelta = {300, 50};
    }
    EXPECT_FLOAT_EQ(rows[2]->rect().y, 120);
    rows[0]->sizeDelta.y = 80;  // no notice of the change reaches the group
    EXPECT_FLOAT_EQ(rows[2]->rect().y, 150);
    EXPECT_FLOAT_EQ(layout.preferredHeight(300), 80 + 50 + 50 + 20);
}

// A memo hands back the rectangles worked out without it, and only while it lives.
TEST_F(GridTest, AMemoRemembersRectanglesOnlyWhileItLives) {
    GameObject& t0 = tile("t0", grid);
    GameObject& t1 = tile("t1", grid);
    GameObject& inner = tile("inner", t1);
    rectOf(inner)->place({1, 1}, {10, 10}, {-5, -5});
    const Rect plain = rectOf(inner)->rect();
    {
        const RectTransform::Memo memo;
        const Rect remembered = rectOf(inner)->rect();
        EXPECT_EQ(remembered.x, plain.x);
        EXPECT_EQ(remembered.y, plain.y);
        EXPECT_EQ(remembered.w, plain.w);
        EXPECT_EQ(remembered.h, plain.h);
        t0.setActive(false);  // t1 moves to the first cell, but the memo keeps its answer
        EXPECT_EQ(rectOf(inner)->rect().x, plain.x);
        {
            const RectTransform::Memo nested;  // a new pass works everything out again
            EXPECT_EQ(rectOf(inner)->rect().x, plain.x - 100);
        }
    }
    EXPECT_EQ(rectOf(inner)->rect().x, plain.x - 100) << "without a memo every change shows";
}

}  // namespace
}  // namespace engine
