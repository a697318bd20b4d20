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

// A large grid: its table of places grows with the children and every child keeps its
// place among the placed ones.
TEST_F(GridTest, ALargeGridPlacesEachChildByItsPlaceAmongThePlacedOnes) {
    std::vector<GameObject*> t;
    for (int i = 0; i < 1000; ++i) t.push_back(&tile("t" + std::to_string(i), grid));
    for (int i = 0; i < 1000; i += 7) t[static_cast<std::size_t>(i)]->setActive(false);
    std::vector<int> expected;
    int placed = 0;
    for (int i = 0; i < 1000; ++i) expected.push_back(i % 7 == 0 ? -1 : placed++);
    for (int& e : expected)
        if (e < 0) e = placed;  // a hidden child sits after the last placed one
    EXPECT_EQ(cells(grid), expected);
    EXPECT_FLOAT_EQ(grid.getComponent<LayoutGroup>()->preferredHeight(300), 100.0f * ((placed + 2) / 3));
}

// rowsNear names the placed children whose rows meet the heights asked about, with one
// row more on each side; every other one lies a whole row or more away.
TEST_F(GridTest, RowsNearNamesTheRowsThatMeetTheHeightsAndOneMoreOnEachSide) {
    for (int i = 0; i < 30; ++i) tile("t" + std::to_string(i), grid);  // ten rows of three
    const auto& layout = *grid.getComponent<LayoutGroup>();
    const Rect own = rectOf(grid)->rect();
    struct Case {
        float top, bottom;
        int first, last;
    };
    for (const Case c :
         {Case{250, 250, 3, 12}, Case{300, 300, 3, 15}, Case{0, 0, 0, 6}, Case{-1e9f, 1e9f, 0, 30},
          Case{950, 2000, 24, 30}, Case{5000, 6000, 30, 30}, Case{-900, -500, 0, 0}, Case{410, 390, 9, 15}}) {
        SCOPED_TRACE(testing::Message() << c.top << ".." << c.bottom);
        LayoutGroup::IndexRange near;
        ASSERT_TRUE(layout.rowsNear(own, c.top, c.bottom, near));
        EXPECT_EQ(near.first, c.first);
        EXPECT_EQ(near.last, c.last);
        for (int i = 0; i < 30; ++i) {
            if (near.contains(i)) continue;
            const Rect cell = rectOf(grid.child(static_cast<std::size_t>(i)))->rect();
            EXPECT_TRUE(cell.y + cell.h <= c.top - 100 || cell.y >= c.bottom + 100) << "cell " << i;
        }
    }
    LayoutGroup::IndexRange near;
    auto& flat = *other.getComponent<LayoutGroup>();
    flat.cellSize.y = 0;
    EXPECT_FALSE(flat.rowsNear(own, 0, 100, near));
    flat.cellSize.y = 100;
    flat.kind = LayoutGroup::Kind::vertical;
    EXPECT_FALSE(flat.rowsNear(own, 0, 100, near));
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
