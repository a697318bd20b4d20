// Seeded random numbers: reproducibility and the ends of the ranges.
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace engine {
namespace {

std::vector<float> drawFloats(std::uint64_t seed, int n) {
    random::seed(seed);
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(random::range(-3.0f, 7.0f));
    return out;
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    const auto first = drawFloats(2026, 200);
    EXPECT_EQ(random::currentSeed(), 2026u);
    EXPECT_EQ(drawFloats(2026, 200), first);
    EXPECT_NE(drawFloats(2027, 200), first);

    random::seed(9);
    std::vector<int> ints;
    for (int i = 0; i < 100; ++i) ints.push_back(random::range(0, 1000));
    random::seed(9);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(random::range(0, 1000), ints[static_cast<std::size_t>(i)]);
}

TEST(Random, AStreamFollowsItsSeedWhateverIsDrawnFromOthers) {
    // The app's stream and a race's own stream of the same seed give the same values, and
    // draws from one stream never move another: two races can run side by side.
    random::seed(77);
    Random race(77), other(77);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(race.range(-3.0f, 7.0f), random::range(-3.0f, 7.0f));
        EXPECT_EQ(race.range(0, 9), random::range(0, 9));
        other.value();
        other.range(0, 1000);
    }
    Random fresh(77);
    race.seed(77);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(race.value(), fresh.value());
}

struct FloatRange {
    float min;
    float max;
};

TEST(Random, FloatRangeStaysWithinBothEndsAndReachesThem) {
    // -2 + (0.7 - -2) rounds past 0.7 in float arithmetic, so a plain interpolation can
    // overshoot the upper end at the top of the generator's range.
    const FloatRange ranges[] = {{0.0f, 1.0f}, {-2.0f, 0.7f}, {-1.0f, 1.0f}, {3.0f, 3.5f}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(testing::Message() << "[" << r.min << ", " << r.max << "]");
        // Each end comes once in about 2^24 draws on average; this seed's stream has the
        // generator's lowest and highest value within its first 200,000 draws.
        random::seed(686);
        bool sawMin = false, sawMax = false;
        for (int i = 0; i < 1'000'000 && !(sawMin && sawMax); ++i) {
            const float v = random::range(r.min, r.max);
            ASSERT_GE(v, r.min);
            ASSERT_LE(v, r.max);
            sawMin = sawMin || v == r.min;
            sawMax = sawMax || v == r.max;
        }
        EXPECT_TRUE(sawMin);
        EXPECT_TRUE(sawMax);
    }
}

TEST(Random, AnEmptyFloatRangeGivesItsOnlyValue) {
    random::seed(5);
    for (float v : {0.0f, 2.5f, -7.25f})
        for (int i = 0; i < 100; ++i) ASSERT_EQ(random::range(v, v), v);
}

struct IntRange {
    int min;
    int max;
    std::set<int> values;  // every value it must give, and only those
};

TEST(Random, IntRangeExcludesTheUpperEnd) {
    const IntRange ranges[] = {
        {0, 3, {0, 1, 2}}, {-2, 2, {-2, -1, 0, 1}}, {5, 6, {5}}, {5, 5, {5}},  // empty: gives min
        {7, 3, {7}},                                                           // reversed: gives min
    };
    random::seed(77);
    for (const auto& r : ranges) {
        SCOPED_TRACE(testing::Message() << "[" << r.min << ", " << r.max << ")");
        std::set<int> seen;
        for (int i = 0; i < 3000; ++i) seen.insert(random::range(r.min, r.max));
        EXPECT_EQ(seen, r.values);
    }
}

TEST(Random, IntRangeIsRoughlyUniform) {
    random::seed(3);
    int counts[6] = {};
    for (int i = 0; i < 60000; ++i) ++counts[random::range(0, 6)];
    for (int c : counts) {
        EXPECT_GT(c, 9400);
        EXPECT_LT(c, 10600);
    }
}

TEST(Random, ValueIsWithinZeroAndOne) {
    random::seed(11);
    double sum = 0;
    for (int i = 0; i < 100000; ++i) {
        const float v = random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    EXPECT_NEAR(sum / 100000, 0.5, 0.01);
}

}  // namespace
}  // namespace engine
