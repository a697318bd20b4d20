#include "game/race/RandomCourse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "game/race/CourseCatalog.h"
#include "game/race/CourseFile.h"
#include "game/race/CourseWriter.h"

namespace {

using game::CourseDef;

// The seeds the tables below go over: small ones, large ones and the ends of the range.
std::vector<std::uint64_t> manySeeds() {
    std::vector<std::uint64_t> seeds{0, 1, std::numeric_limits<std::uint64_t>::max()};
    for (std::uint64_t s = 2; s < 300; ++s) seeds.push_back(s * 0x9E3779B97F4A7C15ull);
    return seeds;
}

TEST(RandomCourseTest, OneSeedMakesOneCourse) {
    for (std::uint64_t seed : {0ull, 7ull, 123456789ull}) {
        EXPECT_EQ(game::RandomCourseText(seed), game::RandomCourseText(seed)) << seed;
        EXPECT_EQ(game::LoadRandomCourse(seed).hash, game::LoadRandomCourse(seed).hash) << seed;
    }
    // The fingerprint of a seed's course is part of every stored race on it: the same
    // on every machine, and it changes (and Watch again says the course has changed) only
    // when the generator does.
    EXPECT_EQ(game::LoadRandomCourse(1).hash, "2b02b82db2b90d3d");
}

TEST(RandomCourseTest, DifferentSeedsMakeDifferentCourses) {
    std::set<std::string> texts, hashes;
    std::set<std::size_t> wallCounts;
    for (std::uint64_t seed = 0; seed < 60; ++seed) {
        texts.insert(game::RandomCourseText(seed));
        hashes.insert(game::LoadRandomCourse(seed).hash);
        wallCounts.insert(game::GenerateCourse(seed).walls.size());
    }
    EXPECT_EQ(texts.size(), 60u);
    EXPECT_EQ(hashes.size(), 60u);
    // Not only the theme differs: the courses are laid out differently.
    EXPECT_GE(wallCounts.size(), 10u);
}

// Every generated course is a course file the game reads: its text passes every check of
// the course file and reads back to the same course, within the course's walls.
TEST(RandomCourseTest, EveryCoursePassesTheCourseFilesChecks) {
    for (std::uint64_t seed : manySeeds()) {
        SCOPED_TRACE(seed);
        const std::string text = game::RandomCourseText(seed);
        const game::CourseLoad load = game::ParseCourse(text, game::RandomCourseName(seed));
        ASSERT_TRUE(load.course) << load.error;
        const CourseDef& c = *load.course;
        EXPECT_EQ(game::WriteCourse(c), text);
        std::size_t pieces = c.pegs.size() + c.pads.size() + 2 * c.spawner.positions.size();
        for (const auto& w : c.walls) pieces += w.points.size() - 1;
        for (const auto& o : c.obstacles) pieces += o.shape.kind == game::ObstacleShape::Kind::cross ? 2 : 1;
        EXPECT_LE(pieces, game::kMaxCoursePieces);
        if (!c.spawner.positions.empty()) {
            EXPECT_GE(c.spawner.templates.size(), 2u);
        }

        // Everything lies between the side walls, under the roof and above the bin.
        const float bottom = c.bottomY();
        auto inside = [&](engine::Vec2 p) { return std::abs(p.x) <= 4.3f && p.y <= 4.2f && p.y >= bottom; };
        for (const auto& w : c.walls)
            for (auto p : w.points) EXPECT_TRUE(inside(p)) << p.x << ", " << p.y;
        for (const auto& p : c.pegs) EXPECT_TRUE(inside(p.centre));
        for (const auto& p : c.pads) EXPECT_TRUE(inside(p.centre));
        for (const auto& o : c.obstacles) EXPECT_TRUE(inside(o.position));
        EXPECT_LT(c.finishCentre.y, c.cageCentre.y - 60.0f);
        EXPECT_GT(c.finishCentre.y, bottom);

        // No floor is flat: every segment under the roof over the cage but a vertical one
        // falls by a few degrees.
        for (const auto& w : c.walls)
            for (std::size_t i = 1; i < w.points.size(); ++i) {
                if (std::min(w.points[i].y, w.points[i - 1].y) > c.cageCentre.y + c.cageRadius) continue;
                const float dx = std::abs(w.points[i].x - w.points[i - 1].x);
                const float dy = std::abs(w.points[i].y - w.points[i - 1].y);
                EXPECT_GE(dy, dx * 0.05f) << "a flat floor at y " << w.points[i].y;
            }
        // No two pegs are closer than two marbles across.
        for (std::size_t i = 0; i < c.pegs.size(); ++i)
            for (std::size_t j = i + 1; j < c.pegs.size(); ++j) {
                const float dx = c.pegs[i].centre.x - c.pegs[j].centre.x;
                const float dy = c.pegs[i].centre.y - c.pegs[j].centre.y;
                EXPECT_GE(std::sqrt(dx * dx + dy * dy) - c.pegs[i].radius - c.pegs[j].radius,
                          4.0f * c.marbleRadius);
            }
    }
}

TEST(RandomCourseTest, ANameGivesItsSeedAndNothingElseDoes) {
    EXPECT_EQ(game::RandomCourseName(42), "random:42");
    struct Case {
        const char* name;
        std::optional<std::uint64_t> seed;
    };
    for (const Case& c :
         std::vector<Case>{{"random:0", 0},
                           {"random:42", 42},
                           {"random:18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
                           {"random:18446744073709551616", std::nullopt},
                           {"random:", std::nullopt},
                           {"random:-1", std::nullopt},
                           {"random:+1", std::nullopt},
                           {"random:007", std::nullopt},
                           {"random: 7", std::nullopt},
                           {"random:7 ", std::nullopt},
                           {"random:0x10", std::nullopt},
                           {"random:1e3", std::nullopt},
                           {"Random:7", std::nullopt},
                           {"random7", std::nullopt},
                           {"marble-run", std::nullopt},
                           {"", std::nullopt}}) {
        EXPECT_EQ(game::RandomCourseSeed(c.name), c.seed) << c.name;
        if (c.seed) {
            EXPECT_EQ(game::RandomCourseName(*c.seed), c.name);
        }
    }
}

}  // namespace
