// Misuse of the runtime in every build: one error line that says what to do, and the call
// is refused (nothing changes). An accessor with nothing to hand back stops the program
// after its line.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/CoreTestKit.h"

namespace coretest {
namespace {

using engine::GameObject;
using testsupport::setup;

// Makes forbidden calls on scenes, objects, components and the runtime, and checks both the error
// line and that nothing changed. The table test starts a scene, lets a case set up its objects and
// make its bad call while a capture records, then verifies the line and runs the check the case
// handed back. The two remaining tests cover the runtime itself: a refused start leaves it usable,
// while an accessor that has no object to return ends the process.
class Bare : public engine::Component {};

struct MisuseCase {
    // Used as the test's name as well, so it must be unique in the table and made of letters and
    // digits.
    const char* what;
    // Makes the misuse in `scene` (another scene `other` is at hand) and returns a check
    // that the call was refused.
    std::function<std::function<bool()>(engine::Scene& scene, engine::Scene& other)> misuse;
    const char* line;  // part of the one error line
};

class Misuse : public testsupport::RuntimeFixture, public ::testing::WithParamInterface<MisuseCase> {};

TEST_P(Misuse, WritesOneLineAndRefuses) {
    const MisuseCase& c = GetParam();
    start({setup("A", nullptr)});
    // Must live until the returned check has run, because some checks still refer to objects in
    // this scene.
    engine::Scene other{"other", 5};
    // Recording begins once both scenes exist, so only the case's own calls count. Its preparation
    // must therefore log nothing, as a single extra line of any level fails the test.
    engine::log::LogCapture logs;
    const std::function<bool()> refused = c.misuse(scene(), other);
    EXPECT_EQ(logs.errorCount(), 1u);
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_NE(logs.lines()[0].text.find(c.line), std::string::npos) << logs.lines()[0].text;
    EXPECT_TRUE(refused());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Misuse,
    ::testing::Values(MisuseCase{"layerOutOfRange",
                                 [](engine::Scene& s, engine::Scene&) {
                                     GameObject& o = s.createObject("o");
                                     // A valid layer is set first, so that reading 3 afterwards
                                     // shows that 32, one past the end, was neither stored nor
                                     // clamped to 31.
                                     o.setLayer(3);
                                     o.setLayer(32);
                                     return std::function<bool()>([&o] { return o.layer() == 3; });
                                 },
                                 "physics layers are 0..31"},
                      MisuseCase{"parentUnderItsChild",
                                 [](engine::Scene& s, engine::Scene&) {
                                     GameObject& a = s.createObject("a");
                                     GameObject& b = s.createObject("b", &a);
                                     // Accepting this would close a loop, a under b under a, and a
                                     // walk up the parents would never end.
                                     a.setParent(&b);
                                     return std::function<bool()>(
                                         [&a, &b] { return a.parent() == nullptr && b.parent() == &a; });
                                 },
                                 "cannot become a child of itself"},
                      MisuseCase{"parentInAnotherScene",
                                 [](engine::Scene& s, engine::Scene& other) {
                                     GameObject& a = s.createObject("a");
                                     GameObject& foreign = other.createObject("foreign");
                                     a.setParent(&foreign);
                                     return std::function<bool()>([&a, &foreign] {
                                         return a.parent() == nullptr && foreign.children().empty();
                                     });
                                 },
                                 "belongs to another scene"},
                      MisuseCase{"createUnderAnotherScenesObject",
                                 [](engine::Scene& s, engine::Scene& other) {
                                     GameObject& foreign = other.createObject("foreign");
                                     // createObject returns a reference and so has to hand back an
                                     // object: only the parent is refused, and made becomes a root
                                     // of the scene it was asked for.
                                     GameObject& made = s.createObject("made", &foreign);
                                     return std::function<bool()>([&made, &foreign, &s] {
                                         return made.parent() == nullptr && &made.scene() == &s &&
                                                foreign.children().empty();
                                     });
                                 },
                                 "belongs to another scene"},
                      MisuseCase{"routineOfAnUnattachedComponent",
                                 [](engine::Scene&, engine::Scene&) {
                                     auto bare = std::make_shared<Bare>();
                                     // The lambda is a temporary that is gone after this
                                     // statement, so the coroutine must not rely on captures.
                                     bare->startRoutine([]() -> engine::Routine { co_return; }());
                                     // An unattached component has no object whose state could be
                                     // compared, so here the error line is the whole evidence.
                                     return std::function<bool()>([] { return true; });
                                 },
                                 "attach the component to an object first"},
                      MisuseCase{"invokeOnAnUnattachedComponent",
                                 [](engine::Scene&, engine::Scene&) {
                                     auto bare = std::make_shared<Bare>();
                                     // Bare has no method of this name either, yet the one line
                                     // must be about the missing object.
                                     bare->invoke("Anything", 1.0f);
                                     return std::function<bool()>([] { return true; });
                                 },
                                 "attach the component to an object first"}),
    [](const auto& info) { return std::string(info.param.what); });

using RuntimeMisuse = testsupport::RuntimeFixture;

TEST_F(RuntimeMisuse, StartingASceneOutsideTheBuildListIsRefused) {
    engine::log::LogCapture logs;
    // The build list has one scene, so 0 is the only valid index and the message gives the range
    // as 0..0.
    start({setup("A", nullptr)}, 3);
    EXPECT_FALSE(runtime->hasActiveScene());
    // With no scene active the frame is refused as well, which accounts for the second error and
    // the frame count of 0.
    runtime->runFrame(kFrame);
    EXPECT_EQ(runtime->framesRun(), 0u);
    EXPECT_EQ(logs.errorCount(), 2u);
    EXPECT_TRUE(logs.contains("no scene with build index 3; start one of 0..0"));
    EXPECT_TRUE(logs.contains("call Runtime::start first"));
    // The refused start leaves the runtime intact, so a valid index still works on it.
    runtime->start(0);
    EXPECT_TRUE(runtime->hasActiveScene());
}

TEST(MisuseDeathTest, AccessorsWithNothingBehindThemStopWithTheirLine) {
    // A runtime left over from elsewhere would make current() succeed, and the death check below
    // would fail for the wrong reason.
    ASSERT_EQ(engine::Runtime::currentOrNull(), nullptr);
    // The call runs in a child process whose stderr is matched against the text, so the test
    // itself survives and the line has to reach stderr before the stop.
    EXPECT_DEATH(engine::Runtime::current(), "make a Runtime before using scenes");
    // Constructed but not started, so a runtime exists while there is no scene to return.
    engine::Runtime idle({setup("A", nullptr)});
    EXPECT_DEATH(idle.activeScene(), "call Runtime::start first");
}

}  // namespace
}  // namespace coretest
