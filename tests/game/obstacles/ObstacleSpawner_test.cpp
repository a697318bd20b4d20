/*
 * Runs ObstacleSpawner for one frame and checks which templates it places, where and in what
 * order. positions() builds the places to fill, the spawner gets its lists and its random draw
 * inside a BuildScope, and the next frame does the placing. The number of roots is taken after the
 * spawner exists and before that frame, so that placed() can tell the copies from the set-up. The
 * draw decides which position comes next, while the templates keep to their list order.
 */
#include "game/obstacles/ObstacleSpawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ObstacleTestKit.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {

using engine::Vec3;

class ObstacleSpawnerTest : public obstacletest::ObstacleFixture {
protected:
    // Makes a template whose copies carry the given name, so a test can read from the names which
    // template was used. The name is captured by value because the template outlives the argument.
    static engine::Template named(std::string name) {
        return [name](engine::Scene& s, engine::GameObject* parent) -> engine::GameObject& {
            engine::GameObject& o = s.createObject(name, parent);
            o.transform().rotation = 45.0f;  // the copy is placed unrotated all the same
            return o;
        };
    }
    std::vector<engine::GameObject*> positions(int n) {
        engine::Scene::BuildScope scope(scene());
        engine::GameObject& rail = scene().createObject("positions");
        // The offset makes local and world places differ: p1 is at -10 under the rail but at -110
        // in the world, so a copy placed by the local position would be noticed.
        rail.transform().localPosition = {0.0f, -100.0f, 0.0f};
        std::vector<engine::GameObject*> out;
        for (int i = 0; i < n; ++i) {
            engine::GameObject& p = scene().createObject("p" + std::to_string(i), &rail);
            // Each position has its own y, ten apart, so y alone identifies it in the checks.
            p.transform().localPosition = {static_cast<float>(i), static_cast<float>(-10 * i), 0.0f};
            out.push_back(&p);
        }
        return out;
    }
    // The copies the spawner placed: the roots after the set-up's, in placing order.
    std::vector<engine::GameObject*> placed(std::size_t before) {
        // Relies on new roots being listed after the older ones. A copy hung under a parent would
        // be missing here and fail the comparison of names.
        std::vector<engine::GameObject*> roots = scene().roots();
        return {roots.begin() + static_cast<long>(before), roots.end()};
    }
};

struct PlacementCase {
    std::string name;
    int positions;
    // Used in turn and begun again when the list runs out, so A, B over four positions gives A, B,
    // A, B; templates beyond the number of positions are left over.
    std::vector<std::string> templates;
    std::vector<std::string> expected;  // names in placing order
};

class PlacementTest : public ObstacleSpawnerTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, PlacesTemplatesInListOrderAtEveryPositionOnce) {
    const PlacementCase& c = GetParam();
    std::vector<engine::GameObject*> at = positions(c.positions);
    std::vector<int> draws;
    std::size_t before;
    {
        engine::Scene::BuildScope scope(scene());
        engine::GameObject& o = scene().createObject("spawner");
        auto& spawner = o.addComponent<game::ObstacleSpawner>();
        spawner.obstaclePositions = at;
        for (const std::string& t : c.templates) spawner.obstaclesToSpawn.push_back(named(t));
        // Wraps the real seeded draw to note the upper bound of each call, which is the number of
        // positions still free. The closure shares ownership of the generator, so it lives as long
        // as the draw does.
        spawner.drawIndex = [&, seeded = game::indexDrawFrom(std::make_shared<engine::Random>(7))](int lo,
                                                                                                   int hi) {
            EXPECT_EQ(lo, 0);
            draws.push_back(hi);
            return seeded(lo, hi);
        };
        // Taken last in the scope so that the rail and the spawner itself count as set-up and not
        // as copies.
        before = scene().rootCount();
    }
    const std::vector<engine::GameObject*> kept = at;
    frames(1);
    std::vector<engine::GameObject*> copies = placed(before);
    std::vector<std::string> names;
    for (auto* o : copies) names.push_back(o->name());
    EXPECT_EQ(names, c.expected);
    // Each position got exactly one copy, at its world place, unrotated, as a root.
    std::vector<Vec3> wanted, got;
    for (auto* p : at) wanted.push_back(p->worldPosition());
    for (auto* o : copies) {
        got.push_back(o->worldPosition());
        EXPECT_EQ(o->parent(), nullptr);
        EXPECT_EQ(o->transform().rotation, 0.0f);
    }
    // The positions are filled in random order, so both lists are sorted by y before they are
    // compared; no two positions share a y, which makes the sorted order unambiguous.
    auto less = [](Vec3 a, Vec3 b) { return a.y < b.y; };
    std::sort(wanted.begin(), wanted.end(), less);
    std::sort(got.begin(), got.end(), less);
    // With no templates nothing is placed, so the wanted places would not match the empty list of
    // copies.
    if (!c.templates.empty()) {
        EXPECT_EQ(got, wanted);
        // One draw per position over a shrinking list: the whole list, then one fewer.
        std::vector<int> expectedDraws;
        // Four positions give the bounds 4, 3, 2, 1.
        for (int n = c.positions; n > 0; --n) expectedDraws.push_back(n);
        EXPECT_EQ(draws, expectedDraws);
    }
    EXPECT_EQ(at, kept);  // the list itself is left as it was
}

// Covers a list that is repeated, one that is cut short, and either list empty. The names become
// part of the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Lists, PlacementTest,
    ::testing::Values(PlacementCase{"fourPositionsTwoTemplates", 4, {"A", "B"}, {"A", "B", "A", "B"}},
                      PlacementCase{"twoPositionsThreeTemplates", 2, {"A", "B", "D"}, {"A", "B"}},
                      PlacementCase{"noTemplates", 3, {}, {}}, PlacementCase{"noPositions", 0, {"A"}, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(ObstacleSpawnerTest, ThePositionsComeInARandomOrderThatFollowsTheSeed) {
    // Returns the heights of the copies in placing order, which is the order in which the
    // positions were drawn.
    auto orderFor = [&](std::uint64_t seed) {
        std::vector<engine::GameObject*> at = positions(6);
        std::size_t before;
        {
            engine::Scene::BuildScope scope(scene());
            auto& spawner = scene().createObject("spawner").addComponent<game::ObstacleSpawner>();
            spawner.obstaclePositions = at;
            spawner.obstaclesToSpawn = {named("A")};
            spawner.drawIndex = game::indexDrawFrom(std::make_shared<engine::Random>(seed));
            before = scene().rootCount();
        }
        frames(1);
        std::vector<float> ys;
        for (auto* o : placed(before)) ys.push_back(o->worldPosition().y);
        return ys;
    };
    std::vector<float> first = orderFor(11);
    // Starts the Course anew so that the second run begins from an empty scene like the first.
    start({testsupport::setup("Course", nullptr)});
    EXPECT_EQ(orderFor(11), first);
    bool someOtherOrder = false;
    // Six positions have 720 orders, so one other seed could repeat the first order by chance; up
    // to eight seeds are tried and one difference is enough.
    for (std::uint64_t s = 12; s < 20 && !someOtherOrder; ++s) {
        start({testsupport::setup("Course", nullptr)});
        someOtherOrder = orderFor(s) != first;
    }
    EXPECT_TRUE(someOtherOrder);
}

TEST_F(ObstacleSpawnerTest, AnUnsetDrawIsASetUpFaultThatStillPlacesEveryPosition) {
    // Without the race's stream each draw writes its error line and takes the first
    // position left, so the course is still whole.
    std::vector<engine::GameObject*> at = positions(3);
    std::size_t before;
    engine::log::LogCapture logs;
    {
        engine::Scene::BuildScope scope(scene());
        auto& spawner = scene().createObject("spawner").addComponent<game::ObstacleSpawner>();
        spawner.obstaclePositions = at;
        spawner.obstaclesToSpawn = {named("A")};
        before = scene().rootCount();
    }
    frames(1);
    // One line for each of the three positions, because every draw reports the fault again.
    EXPECT_EQ(logs.errorCount(), 3u);
    EXPECT_TRUE(logs.contains("ObstacleSpawner: no random draw set; hand it the race's stream"));
    std::vector<float> ys;
    for (auto* o : placed(before)) ys.push_back(o->worldPosition().y);
    // Taking the first position left each time fills them in list order: -100, then -110, then
    // -120.
    EXPECT_EQ(ys, (std::vector<float>{-100.0f, -110.0f, -120.0f}));
}

}  // namespace
