/*
 * Checks that a recorded physics run can be played back exactly. A scripted scene is driven frame
 * by frame while its world writes a journal; a second session is brought to the frame where
 * recording began and fed that journal, and the places of the bodies are compared without
 * tolerance. Other checks show that the journal's changes matter, that recording leaves the run as
 * it was, and that unknown bodies are refused. The script depends on the frame number and the
 * scene alone, so each session can run it from frame 0.
 */
#include "engine/physics/PhysicsJournal.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/PhysicsTestKit.h"

using namespace engine;
using physicstest::PhysicsFixture;

namespace {

class PhysicsJournalTest : public PhysicsFixture {
protected:
    // Takes the scene as an argument, unlike the fixture's ball, which it hides, because the
    // script also runs in a second session. Every ball is on layer 3, so the one switch for 3 with
    // 3 governs all pairs of balls.
    static GameObject& ball(Scene& scene, const std::string& name, Vec2 at,
                            BodyType type = BodyType::dynamicBody) {
        Scene::BuildScope scope(scene);
        GameObject& o = scene.createObject(name);
        o.transform().localPosition = {at.x, at.y, 0.0f};
        o.setLayer(3);
        o.addComponent<Rigidbody2D>().setBodyType(type);
        o.addComponent<CircleCollider2D>().setRadius(0.5f);
        return o;
    }
    static void course(Scene& scene) {
        Scene::BuildScope scope(scene);
        GameObject& floor = scene.createObject("floor");
        auto& surface = floor.addComponent<BoxCollider2D>();
        // Centred on the origin, the floor has its top at y 0.5: a ball of radius 0.5 placed at y
        // 1 starts just touching it, one at y 3 falls.
        surface.setSize({20, 1});
        // A moving surface: its contacts take their speed when they begin, in a replay too.
        surface.setSurfaceSpeed(0.8f);
    }

    // What the game's code does in frame `frame` of a scene: every kind of change a
    // journal records happens at least once.
    static void drive(Scene& scene, int frame) {
        // Frame 0 only builds. Both sessions must create the objects in the same order, as the
        // results are matched by serial.
        if (frame == 0) {
            course(scene);
            ball(scene, "pusher", {-3, 1}, BodyType::kinematicBody);
            ball(scene, "a", {-1.5f, 1});
            ball(scene, "b", {0, 3});
            ball(scene, "c", {2, 1});
            return;
        }
        GameObject* pusher = scene.findActive("pusher");
        // Moves in frames 1 to 54: 54 times 0.04 takes x from -3 to -0.84, and the last 15 frames
        // leave it there.
        if (frame < 55) {  // a kinematic body moved by code, then left where it stopped
            pusher->transform().localPosition.x += 0.04f;
            pusher->transform().rotation += 3.0f;
        }
        // The last push comes in frame 25, just before c is switched off below; after that the
        // lookup finds nothing, hence the check.
        if (GameObject* c = scene.findActive("c")) c->getComponent<Rigidbody2D>()->addForce({-4.0f, 0.0f});
        if (frame == 10) {
            auto* b = scene.findActive("b")->getComponent<Rigidbody2D>();
            b->addImpulse({1.0f, 2.0f});
            b->setGravityScale(0.5f);
        }
        if (frame == 15) ball(scene, "late", {1, 4});              // a body and fixture made
        if (frame == 20) physics::setLayerCollision(3, 3, false);  // refiltered
        if (frame == 25) scene.findActive("c")->setActive(false);  // disabled
        if (frame == 30) scene.destroy(*scene.findActive("a"));    // removed
        if (frame == 35) scene.findActive("b")->getComponent<Rigidbody2D>()->setVelocity({-2.0f, 1.0f});
        if (frame == 40) physics::setLayerCollision(3, 3, true);
        if (frame == 45) scene.findActive("late")->getComponent<CircleCollider2D>()->setRadius(0.3f);
        if (frame == 50) scene.findActive("b")->transform().localPosition = {0.5f, 4.0f, 0.0f};  // placed
    }

    // Must lie after the build in frame 0 and no later than frame 10, whose impulse and gravity
    // change have to be in the journal.
    static constexpr int kRecordFrom = 5;
    static constexpr int kFrames = 70;

    // The fixture's scene driven through every frame, recording from kRecordFrom on; the
    // places its bodies end in.
    std::vector<PhysicsWorld::BodyPlace> recordRun(PhysicsJournal& journal) {
        for (int f = 0; f < kFrames; ++f) {
            // Attached before the frame's changes, so frame 5 is recorded whole and the second
            // session has to stop after frame 4.
            if (f == kRecordFrom) world().recordJournal(&journal);
            drive(scene(), f);
            frames(1);
        }
        // The journal belongs to the calling test and is gone before the fixture is torn down, so
        // the world must let go of it here.
        world().recordJournal(nullptr);
        return world().bodyPlaces();
    }

    // A second session with the same scene, driven up to the frame the recording began.
    std::unique_ptr<HeadlessSession> sameSceneUpToRecording() {
        // Clock and layer switches are reset first: a step falling in a different frame, or a
        // switch left from the earlier run, would make the two runs part.
        engine::time::reset();
        physics::resetLayerCollisions();
        HeadlessSession::Options options;
        options.store = HeadlessSession::Store::none;
        options.ads = false;
        options.resetProcessState = false;
        auto second = std::make_unique<HeadlessSession>(
            options, std::vector<SceneSetup>{testsupport::setup("Physics", nullptr)});
        second->start(0);
        for (int f = 0; f < kRecordFrom; ++f) {
            drive(second->runtime().activeScene(), f);
            second->runFrame(testsupport::kFrame);
        }
        return second;
    }
};

TEST_F(PhysicsJournalTest, AWorldBuiltAlikeAndFedTheJournalEndsExactlyWhereTheRecordingWorldDid) {
    PhysicsJournal journal;
    const auto recorded = recordRun(journal);
    ASSERT_EQ(recorded.size(), 5u);  // floor, pusher, b, c and late (a removed)
    // With 60 frames and 50 steps to the second, the 65 recorded frames hold about 54 steps.
    EXPECT_GT(journal.stepCount(), 50u);
    for (auto op :
         {PhysicsJournal::Op::createBody, PhysicsJournal::Op::createFixture,
          PhysicsJournal::Op::destroyFixture, PhysicsJournal::Op::destroyBody, PhysicsJournal::Op::applyForce,
          PhysicsJournal::Op::applyImpulse, PhysicsJournal::Op::setGravityScale,
          PhysicsJournal::Op::setEnabled, PhysicsJournal::Op::refilter, PhysicsJournal::Op::layerSwitch,
          PhysicsJournal::Op::setTransform, PhysicsJournal::Op::setLinearVelocity})
        EXPECT_TRUE(std::any_of(journal.entries.begin(), journal.entries.end(),
                                [&](const auto& e) { return e.op == op; }))
            << "no entry of kind " << static_cast<int>(op);

    auto replayed = sameSceneUpToRecording();
    auto& replayWorld = PhysicsWorld::of(replayed->runtime().activeScene());
    ASSERT_TRUE(replayWorld.replay(journal));
    const auto places = replayWorld.bodyPlaces();
    ASSERT_EQ(places.size(), recorded.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(places[i].serial, recorded[i].serial);
        EXPECT_EQ(places[i].position.x, recorded[i].position.x) << "body " << places[i].serial;
        EXPECT_EQ(places[i].position.y, recorded[i].position.y) << "body " << places[i].serial;
        EXPECT_EQ(places[i].angle, recorded[i].angle) << "body " << places[i].serial;
    }

    // Stepping the world alone, without the journal's changes, ends elsewhere.
    auto alone = sameSceneUpToRecording();
    auto& aloneWorld = PhysicsWorld::of(alone->runtime().activeScene());
    // As many steps as were recorded, so a different step count cannot explain the difference.
    for (std::size_t i = 0; i < journal.stepCount(); ++i) aloneWorld.stepWorldOnly(0.02f);
    const auto stillPlaces = aloneWorld.bodyPlaces();
    // The sizes agree, five against five, since this world still has a but lacks late; the
    // positions decide. Unequal sizes would skip the loop and so keep the index inside both lists.
    bool differs = stillPlaces.size() != recorded.size();
    for (std::size_t i = 0; !differs && i < stillPlaces.size(); ++i)
        differs = stillPlaces[i].position.x != recorded[i].position.x ||
                  stillPlaces[i].position.y != recorded[i].position.y;
    EXPECT_TRUE(differs);
}

TEST_F(PhysicsJournalTest, RecordingChangesNothingAndAJournalOfAnotherWorldIsRefused) {
    PhysicsJournal journal;
    const auto recorded = recordRun(journal);

    // The same scene without a journal ends in the same places.
    auto plain = sameSceneUpToRecording();
    for (int f = kRecordFrom; f < kFrames; ++f) {
        drive(plain->runtime().activeScene(), f);
        plain->runFrame(testsupport::kFrame);
    }
    const auto plainPlaces = PhysicsWorld::of(plain->runtime().activeScene()).bodyPlaces();
    ASSERT_EQ(plainPlaces.size(), recorded.size());
    for (std::size_t i = 0; i < plainPlaces.size(); ++i) {
        EXPECT_EQ(plainPlaces[i].position.x, recorded[i].position.x);
        EXPECT_EQ(plainPlaces[i].position.y, recorded[i].position.y);
    }

    // Entries naming a body and a fixture the world never made: refused, with one line.
    PhysicsJournal foreign;
    // By frame 5 this world has made five bodies with one collider each, far short of 999.
    foreign.entries.push_back({.op = PhysicsJournal::Op::setAwake, .flag = true, .body = 999});
    foreign.entries.push_back({.op = PhysicsJournal::Op::refilter, .fixture = 999});
    auto other = sameSceneUpToRecording();
    EXPECT_FALSE(PhysicsWorld::of(other->runtime().activeScene()).replay(foreign));
}

}  // namespace
