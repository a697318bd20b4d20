// A marble tile keeps all it shows inside its grid cell: it clips its children, which the
// drawing and the hit test rely on to pass over the tiles a long list has scrolled away,
// and so its ring, marble and name must fit the cell for an ordinary tile to show whole.
#include "game/scenes/MarbleTile.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

namespace game {
namespace {

bool within(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

TEST(MarbleTile, ClipsItsChildrenAndEachFitsItsCell) {
    engine::Scene scene("tiles", 0);
    engine::GameObject& list = scene.createObject("list");
    list.addComponent<engine::RectTransform>().stretch();
    engine::GameObject& tile = scene.instantiate(MarbleTileTemplate(), &list);
    const engine::RectTransform* rt = engine::rectOf(tile);
    ASSERT_NE(rt, nullptr);
    EXPECT_TRUE(rt->clipsChildren);
    const engine::Rect cell = rt->rect();
    EXPECT_EQ(cell.w, kMarbleTileCell.x);
    EXPECT_EQ(cell.h, kMarbleTileCell.y);
    ASSERT_EQ(tile.childCount(), 3u);
    for (std::size_t i = 0; i < tile.childCount(); ++i) {
        const engine::GameObject& child = tile.child(i);
        SCOPED_TRACE(child.name());
        ASSERT_NE(engine::rectOf(child), nullptr);
        EXPECT_TRUE(within(engine::rectOf(child)->rect(), cell));
    }
}

}  // namespace
}  // namespace game
