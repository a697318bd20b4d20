// The program's own distance and time-of-impact queries (src/engine/physics/linked) take the
// place of the library's so that races on several threads do not fight over the library's
// global counters. They must compute what the library computes, to the bit, or races would
// change: both are run here on the same random shapes, placements and sweeps, the library's
// own definitions found behind this program's through the dynamic linker.
#include <box2d/b2_distance.h>
#include <box2d/b2_time_of_impact.h>
#include <box2d/box2d.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>

// Reading this counter before and after a call shows which definition of the distance query ran,
// since only the library's adds to it.
extern int32 b2_gjkCalls;
extern int32 b2_toiCalls;

namespace {

using DistanceQuery = void (*)(b2DistanceOutput*, b2SimplexCache*, const b2DistanceInput*);
using ImpactQuery = void (*)(b2TOIOutput*, const b2TOIInput*);

// RTLD_NEXT starts the search after the object that makes the call, so this program's definition
// is passed over. Nothing checks the cast: Fn must match the signature spelled in the mangled
// name. A name that isn't found gives null.
template <typename Fn>
Fn libraryOwn(const char* mangledName) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, mangledName));
}

// The name must match the symbol exactly. The 10 is the length of "b2Distance", P marks a pointer
// and PK a pointer to const, so a changed parameter type needs a new string here.
const DistanceQuery libraryDistance =
    libraryOwn<DistanceQuery>("_Z10b2DistanceP16b2DistanceOutputP14b2SimplexCachePK15b2DistanceInput");
const ImpactQuery libraryImpact = libraryOwn<ImpactQuery>("_Z14b2TimeOfImpactP11b2TOIOutputPK10b2TOIInput");

// A circle, a box, a random convex polygon or a two-sided edge, each of some size.
class RandomShapes {
public:
    explicit RandomShapes(std::uint32_t seed) : random_(seed) {}

    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // Picks one of four kinds with equal chance. The reference is to a member that a later call
    // may refill. Each draw advances the one generator, so an added or removed draw changes all
    // the shapes after it.
    const b2Shape& next() {
        switch (pick(0, 3)) {
            case 0:
                circle_.m_radius = uniform(0.05f, 1.2f);
                circle_.m_p.Set(uniform(-0.3f, 0.3f), uniform(-0.3f, 0.3f));
                return circle_;
            case 1:
                polygon_.SetAsBox(uniform(0.05f, 2.0f), uniform(0.05f, 0.8f));
                return polygon_;
            case 2: {
                const int count = pick(3, b2_maxPolygonVertices);
                std::array<b2Vec2, b2_maxPolygonVertices> points{};
                for (int i = 0; i < count; ++i) {
                    // The jitter is at most 0.3 of a step either way, so neighbours stay at least
                    // 0.4 of a step apart and keep their order. With four points a step is 90
                    // degrees: point 1 lies between 63 and 117, and point 2 starts at 153.
                    const float angle = (static_cast<float>(i) + uniform(-0.3f, 0.3f)) * 2.0f * b2_pi / count;
                    const float radius = uniform(0.3f, 1.5f);
                    points[static_cast<std::size_t>(i)].Set(radius * std::cos(angle),
                                                            radius * std::sin(angle));
                }
                // Set keeps the convex hull, so a point drawn well inside the others can drop out
                // and leave fewer than count vertices.
                polygon_.Set(points.data(), count);
                return polygon_;
            }
            default:
                // The ends differ by at least 0.1 in x, so the edge never shrinks to a point.
                edge_.SetTwoSided(b2Vec2(uniform(-2.0f, 0.0f), uniform(-0.5f, 0.5f)),
                                  b2Vec2(uniform(0.1f, 2.0f), uniform(-0.5f, 0.5f)));
                return edge_;
        }
    }

    b2Transform placement(float reach) {
        b2Transform transform;
        transform.Set(b2Vec2(uniform(-reach, reach), uniform(-reach, reach)), uniform(-b2_pi, b2_pi));
        return transform;
    }

private:
    std::mt19937 random_;
    b2CircleShape circle_;
    b2PolygonShape polygon_;
    b2EdgeShape edge_;
};

// Stricter than ==, as 0.0 and -0.0 differ here, while a NaN equals the same NaN. T must have no
// padding, whose bytes would be compared too.
template <typename T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool sameOutput(const b2DistanceOutput& a, const b2DistanceOutput& b) {
    return sameBits(a.pointA, b.pointA) && sameBits(a.pointB, b.pointB) && sameBits(a.distance, b.distance) &&
           a.iterations == b.iterations;
}

// Only the first count indices hold a simplex, so the rest are left out of the comparison.
bool sameCache(const b2SimplexCache& a, const b2SimplexCache& b) {
    if (!sameBits(a.metric, b.metric) || a.count != b.count) return false;
    for (int i = 0; i < a.count; ++i)
        if (a.indexA[i] != b.indexA[i] || a.indexB[i] != b.indexB[i]) return false;
    return true;
}

// Guards the tests below: if both names led to one function, they would compare it with itself and
// pass whatever it computed.
TEST(QueryOverride, TheLibrarysOwnQueriesAreFoundAndCount) {
    ASSERT_NE(libraryDistance, nullptr);
    ASSERT_NE(libraryImpact, nullptr);
    EXPECT_NE(libraryDistance, static_cast<DistanceQuery>(&b2Distance));
    EXPECT_NE(libraryImpact, static_cast<ImpactQuery>(&b2TimeOfImpact));

    b2CircleShape ball;
    ball.m_radius = 0.5f;
    b2DistanceInput input;
    input.proxyA.Set(&ball, 0);
    input.proxyB.Set(&ball, 0);
    input.transformA.SetIdentity();
    input.transformB.Set(b2Vec2(2.0f, 0.0f), 0.0f);
    input.useRadii = true;
    b2SimplexCache cache{};
    b2DistanceOutput output;
    const int32 before = b2_gjkCalls;
    b2Distance(&output, &cache, &input);
    EXPECT_EQ(b2_gjkCalls, before) << "this program's query counts nothing";
    // Emptied so that the second query starts cold too, not from the simplex the first one stored.
    cache = {};
    libraryDistance(&output, &cache, &input);
    EXPECT_EQ(b2_gjkCalls, before + 1) << "the library's own query counts its calls";
}

// Warm-started as in a world: each pair is queried a few times as it moves, each side keeping
// its own cache, so the cache paths are compared as well as the cold start.
TEST(QueryOverride, DistanceEqualsTheLibrarysToTheBitOnRandomPairs) {
    RandomShapes shapes(20261225u);
    std::set<int> iterationCounts;
    for (int pair = 0; pair < 6000; ++pair) {
        b2DistanceInput input;
        input.proxyA.Set(&shapes.next(), 0);
        input.proxyB.Set(&shapes.next(), 0);
        input.useRadii = shapes.pick(0, 1) == 1;
        input.transformA = shapes.placement(2.5f);
        input.transformB = shapes.placement(2.5f);
        // A zero count makes move 0 a cold start. The stored indices refer to this pair's
        // vertices, so the caches must not outlive the pair.
        b2SimplexCache ours{};
        b2SimplexCache theirs{};
        for (int move = 0; move < 4; ++move) {
            b2DistanceOutput ourOutput;
            b2DistanceOutput theirOutput;
            b2Distance(&ourOutput, &ours, &input);
            libraryDistance(&theirOutput, &theirs, &input);
            ASSERT_TRUE(sameOutput(ourOutput, theirOutput)) << "pair " << pair << ", move " << move;
            // The cache feeds the next move, so a difference is caught where it arises.
            ASSERT_TRUE(sameCache(ours, theirs)) << "pair " << pair << ", move " << move;
            iterationCounts.insert(ourOutput.iterations);
            input.transformB.p += b2Vec2(shapes.uniform(-0.4f, 0.4f), shapes.uniform(-0.4f, 0.4f));
            input.transformB.q.Set(input.transformB.q.GetAngle() + shapes.uniform(-0.5f, 0.5f));
        }
    }
    // Guards against inputs so alike that equal results would prove little.
    EXPECT_GE(iterationCounts.size(), 4u) << "the pairs reach few of the query's paths";
}

TEST(QueryOverride, TimeOfImpactEqualsTheLibrarysToTheBitOnRandomSweeps) {
    RandomShapes shapes(7u);
    std::set<int> states;
    for (int sweep = 0; sweep < 8000; ++sweep) {
        b2TOIInput input;
        input.proxyA.Set(&shapes.next(), 0);
        input.proxyB.Set(&shapes.next(), 0);
        for (b2Sweep* s : {&input.sweepA, &input.sweepB}) {
            s->localCenter.Set(shapes.uniform(-0.2f, 0.2f), shapes.uniform(-0.2f, 0.2f));
            s->c0.Set(shapes.uniform(-3.0f, 3.0f), shapes.uniform(-3.0f, 3.0f));
            // The end pose is drawn relative to the start, which limits the motion to 4 units per
            // axis and 1.5 radians.
            s->c = s->c0 + b2Vec2(shapes.uniform(-4.0f, 4.0f), shapes.uniform(-4.0f, 4.0f));
            s->a0 = shapes.uniform(-4.0f, 4.0f);
            s->a = s->a0 + shapes.uniform(-1.5f, 1.5f);
            s->alpha0 = 0.0f;
        }
        // About a quarter of the sweeps stop early, the others run the full interval.
        input.tMax = shapes.pick(0, 3) == 0 ? shapes.uniform(0.1f, 1.0f) : 1.0f;
        b2TOIOutput ours;
        b2TOIOutput theirs;
        b2TimeOfImpact(&ours, &input);
        libraryImpact(&theirs, &input);
        ASSERT_EQ(ours.state, theirs.state) << "sweep " << sweep;
        ASSERT_TRUE(sameBits(ours.t, theirs.t))
            << "sweep " << sweep << ": " << ours.t << " against " << theirs.t;
        states.insert(ours.state);
    }
    // Failed is not required here, though a sweep on which both sides report it still passes.
    for (const auto state : {b2TOIOutput::e_overlapped, b2TOIOutput::e_touching, b2TOIOutput::e_separated})
        EXPECT_EQ(states.count(state), 1u) << "no sweep ended in state " << state;
}

}  // namespace
