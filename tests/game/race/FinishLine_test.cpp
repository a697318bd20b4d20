/*
 * Runs the finish line, a marble's name label and the marble pool inside a started race scene. The
 * fixture builds the finish line with its banner and button, and the tests then call its methods
 * directly and step the game with frames to see what follows. Objects that a test adds later are
 * created inside a BuildScope, which is closed before the game is stepped or the results are
 * checked.
 */
#include "game/race/FinishLine.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Widgets.h"
#include "game/race/FloatingText.h"
#include "game/race/MarbleObjectPooler.h"
#include "game/race/RaceTestKit.h"

using namespace racetest;

namespace {

class FinishLineTest : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        // The order of this list gives the build indices: Race is 0 and Lobby is 1, which the
        // continue test relies on. The callback fills the fixture's pointers, so they are null
        // until start has built the Race scene.
        start(
            {testsupport::setup("Race",
                                [this](engine::Scene& s) {
                                    banner = &s.createObject("winnerText").addComponent<engine::TextLabel>();
                                    button = &s.createObject("continueButton");
                                    line = &s.createObject("finishLine").addComponent<game::FinishLine>();
                                    line->winnerText = banner;
                                    line->continueButton = button;
                                    line->gameObject().addComponent<engine::BoxCollider2D>().setTrigger(true);
                                }),
             testsupport::setup("Lobby", nullptr)});
        // The first test expects the banner and button to be hidden before it steps the game
        // itself, so one frame is run here.
        frames(1);
    }
    // Makes something to hand to onTriggerEnter directly, so no physical contact is needed and the
    // position doesn't matter. The tag decides whether it counts as a marble, and the object's
    // name is what the banner shows.
    engine::Collider2D& collider(const std::string& name, const char* tag) {
        engine::Scene::BuildScope scope(scene());
        engine::GameObject& o = scene().createObject(name);
        o.setTag(tag);
        return o.addComponent<engine::CircleCollider2D>();
    }
    engine::TextLabel* banner = nullptr;
    engine::GameObject* button = nullptr;
    game::FinishLine* line = nullptr;
};

TEST_F(FinishLineTest, TheFirstMarbleIsAnnouncedOnceAndBannerAndButtonAppearTogetherTwoGameSecondsLater) {
    EXPECT_FALSE(banner->gameObject().activeSelf());
    EXPECT_FALSE(button->activeSelf());
    line->onTriggerEnter(collider("Crate", "Untagged"));  // not a marble: ignored
    EXPECT_FALSE(line->hasWinnerBeenAnnounced);
    line->onTriggerEnter(collider("Red Marble", "marble"));
    line->onTriggerEnter(collider("Blue", "marble"));
    EXPECT_EQ(banner->text, "Winner: Red Marble");
    double announced = engine::time::now();
    // -1 means not shown yet. If the button never appears the loop ends after 200 frames, about
    // 3.3 seconds at 60 a second, and the checks below fail on the negative difference.
    double shownAt = -1;
    for (int i = 0; i < 200 && shownAt < 0; ++i) {
        frames(1);
        EXPECT_EQ(banner->gameObject().activeSelf(), button->activeSelf());
        if (button->activeSelf()) shownAt = engine::time::now();
    }
    // This allows one frame either side of two seconds and the next check removes the early side,
    // leaving 2 to about 2.017 seconds. The 1e-9 absorbs rounding in the summed frame times.
    EXPECT_NEAR(shownAt - announced, 2.0, 1.0 / 60 + 1e-9);
    EXPECT_GE(shownAt - announced + 1e-9, 2.0);
    EXPECT_EQ(banner->text, "Winner: Red Marble");
}

TEST_F(FinishLineTest, ContinueLoadsTheLobby) {
    line->OnContinueButtonPressed();
    frames(1);
    EXPECT_EQ(scene().buildIndex(), 1);
}

TEST_F(FinishLineTest, NameLabelHangsAboveItsMarbleAndStaysUprightWhileItSpins) {
    engine::GameObject* marbleObject;
    engine::GameObject* label;
    {
        engine::Scene::BuildScope scope(scene());
        marbleObject = &scene().createObject("m");
        marbleObject->transform().localPosition = {2, 3, 0};
        // The label is a child of the marble and would turn with it, so it has to cancel the turn:
        // at 190 its own rotation must be -190. The sum is compared with 0 itself, so 170 would
        // fail although it points the same way. Its place stays at (2, 4), one unit above the
        // marble.
        label = &scene().createObject("label", marbleObject);
        auto& f = label->addComponent<game::FloatingText>();
        f.target = marbleObject;
        f.mainCamera = &scene().createObject("cam").addComponent<engine::Camera>();
    }
    for (float turn : {0.0f, 37.0f, 190.0f, -90.0f}) {
        marbleObject->transform().rotation = turn;
        frames(1);
        engine::Vec3 p = label->worldPosition();
        EXPECT_NEAR(p.x, 2.0f, 1e-4f) << turn;
        EXPECT_NEAR(p.y, 4.0f, 1e-4f) << turn;
        EXPECT_NEAR(label->transform().rotation + turn, 0.0f, 1e-4f) << turn;
    }
}

TEST_F(FinishLineTest, PoolHandsOutOldestFirstAndNothingWhenEmpty) {
    game::MarbleObjectPooler* pool;
    {
        engine::Scene::BuildScope scope(scene());
        pool = &scene().createObject("pool").addComponent<game::MarbleObjectPooler>();
        // Size and template are set while the scope is open. The checks after it expect Instance
        // to be set and two copies to be ready without any frame being run.
        pool->poolSize = 2;
        pool->poolTemplate = [](engine::Scene& s, engine::GameObject* parent) -> engine::GameObject& {
            return s.createObject("copy", parent);
        };
    }
    EXPECT_EQ(game::MarbleObjectPooler::Instance, pool);
    engine::GameObject* first = pool->GetMarble();
    engine::GameObject* second = pool->GetMarble();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(pool->GetMarble(), nullptr);
    EXPECT_EQ(pool->queued(), 0u);
    // Returned in reverse order on purpose: second comes out before first only if the pool is a
    // queue, as a stack would give first.
    pool->ReturnMarble(*second);
    pool->ReturnMarble(*first);
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(pool->GetMarble(), second);
    EXPECT_EQ(pool->GetMarble(), first);
    {
        engine::Scene::BuildScope scope(scene());
        scene().createObject("pool2").addComponent<game::MarbleObjectPooler>();
    }
    EXPECT_EQ(game::MarbleObjectPooler::Instance, pool);
    // Accepts either outcome for the duplicate pool: already gone from the active objects, or
    // still found but marked for destruction.
    EXPECT_TRUE(scene().findActive("pool2") == nullptr || scene().findActive("pool2")->isPendingDestroy());
}

}  // namespace
