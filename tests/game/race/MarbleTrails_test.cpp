/*
 * Checks the trail behind each marble: which places are remembered, in what order, and which of
 * them the drawn ribbon uses. A race of two marbles runs with MarbleTrails reading its spawner;
 * one marble is then moved by hand while the other rests, so the places and the ribbon can be
 * compared with known positions.
 */
#include "game/race/MarbleTrails.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/ShapeRenderer.h"
#include "game/race/RaceTestKit.h"

namespace {

using namespace racetest;

class MarbleTrailsTest : public RaceFixture {};

TEST_F(MarbleTrailsTest, KeepsTheLastPlacesNewestFirstAndDrawsNothingAtRest) {
    game::BallSpawner& spawner = startRace({marble("A"), marble("B")});
    game::MarbleTrails* trails = nullptr;
    {
        engine::Scene::BuildScope scope(scene());
        trails = &scene().createObject("marbleTrails").addComponent<game::MarbleTrails>();
        trails->spawner = &spawner;
    }
    frames(2);
    ASSERT_EQ(trails->count(), 2u);
    engine::GameObject& a = *spawner.marbles[0];
    // Counts the trail shapes that have points, since a trail object may exist with nothing to
    // draw.
    auto strokes = [&] {
        int drawn = 0;
        for (engine::GameObject* o : scene().hierarchy())
            if (o->name() == "trail")
                for (auto& c : o->components())
                    if (auto* s = dynamic_cast<engine::ShapeRenderer*>(c.get()))
                        drawn += s->points.empty() ? 0 : 1;
        return drawn;
    };
    frames(20);
    EXPECT_EQ(strokes(), 0);  // both at rest on the spawn point

    // One step per frame makes x name the step: 0.1 at the first, 2.0 at the twentieth. With a
    // length of 10, say, steps 20 to 11 would be kept and the oldest x would be 0.1 * (21 - 10) =
    // 1.1.
    for (int i = 1; i <= 20; ++i) {
        a.transform().localPosition = {0.1f * static_cast<float>(i), -0.2f * static_cast<float>(i), 0.0f};
        frames(1);
    }
    const auto& places = trails->places(0);
    ASSERT_EQ(places.size(), static_cast<std::size_t>(trails->length));
    EXPECT_NEAR(places.front().x, 2.0f, 1e-5f);                                           // the newest first
    EXPECT_NEAR(places.back().x, 0.1f * static_cast<float>(21 - trails->length), 1e-5f);  // the oldest kept
    EXPECT_EQ(strokes(), 1);  // only the moving marble's ribbon

    // The ribbon runs through every second place from the newest, and ends on the oldest.
    const std::vector<engine::Vec2>* ribbon = nullptr;
    // Only one stroke has points, as checked above, so the search can find no other marble's
    // ribbon.
    for (engine::GameObject* o : scene().hierarchy())
        if (o->name() == "trail")
            if (auto* s = o->getComponent<engine::ShapeRenderer>(); s && !s->points.empty())
                ribbon = &s->points;
    ASSERT_NE(ribbon, nullptr);
    std::vector<engine::Vec2> expected;
    for (std::size_t i = 0; i < places.size(); i += 2) expected.push_back(places[i]);
    // With ten places the loop takes indices 0, 2, 4, 6 and 8, so the oldest, index 9, has to be
    // added for the ribbon to reach the tail's end.
    expected.push_back(places.back());
    ASSERT_EQ(ribbon->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR((*ribbon)[i].x, expected[i].x, 1e-6f) << i;
        EXPECT_NEAR((*ribbon)[i].y, expected[i].y, 1e-6f) << i;
    }
}

}  // namespace
