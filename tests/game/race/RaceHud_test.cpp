// The race's HUD driven through whole seeded races of the real race scene: the standings
// follow the race's own leader rule at every frame (and their gaps tell the marbles apart),
// the favourite's ring stays on the
// favourite, and the overview keeps every marble not yet through in view (but for the
// winner's close-up).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RaceTestKit.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Keys.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Widgets.h"
#include "game/race/CameraDirector.h"
#include "game/race/FavouriteRing.h"
#include "game/race/RaceClock.h"
#include "game/race/RaceHudLayout.h"
#include "game/race/RaceRecord.h"
#include "game/race/RaceStandings.h"
#include "game/race/StandingsPanel.h"
#include "game/race/WinnerMoment.h"
#include "game/scenes/BuildList.h"
#include "game/store/RaceSetup.h"

namespace game {
namespace {

using racetest::marble;

constexpr double kRaceLimit = 150.0;  // game seconds

class RaceHudTest : public racetest::RaceFixture {
protected:
    // The real race scene over six marbles with "Jade" the favourite, for `seed`.
    void startRealRace(std::uint64_t seed) {
        RaceSetup setup;
        setup.roster = std::make_shared<MarbleList>(
            MarbleList{marble("Ruby", "#E0115F"), marble("Jade", "#00A86B"), marble("Sky", "#3CB4FA"),
                       marble("Sun", "#FFC139"), marble("Plum", "#800080"), marble("Snow", "#FFFFFF")});
        setup.favourite = "Jade";
        setup.seed = seed;
        std::vector<engine::SceneSetup> list = MakeBuildList();
        int race = 0;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].name == kRaceSceneName) race = static_cast<int>(i);
        // The HUD is built only where frames may be drawn, as in the app: an empty scene
        // first, then the race.
        list.push_back(testsupport::setup("empty", nullptr));
        const int empty = static_cast<int>(list.size()) - 1;
        start(std::move(list), empty);
        runtime->setDrawsFrames(true);
        runtime->loadScene(race, setup);
        frames(2);
        record = component<RaceRecord>("raceRecord");
        standings = component<RaceStandings>("raceStandings");
        director = component<CameraDirector>("cameraDirector");
        ASSERT_NE(record, nullptr);
        ASSERT_NE(standings, nullptr);
        ASSERT_NE(director, nullptr);
        spawner = record->spawner;
        ASSERT_EQ(spawner->marbles.size(), 6u);
    }
    template <class T>
    T* component(const std::string& name) {
        engine::GameObject* o = scene().findActive(name);
        return o ? o->getComponent<T>() : nullptr;
    }
    bool raceOver() const { return record->everyMarbleFinished() || record->elapsed() > kRaceLimit; }

    RaceRecord* record = nullptr;
    RaceStandings* standings = nullptr;
    CameraDirector* director = nullptr;
};

TEST_F(RaceHudTest, StandingsFollowTheLeaderRuleAtEveryFrameOfASeededRace) {
    for (std::uint64_t seed : {1u, 7u, 23u}) {
        SCOPED_TRACE(seed);
        startRealRace(seed);
        engine::GameObject* panel = scene().findActive("standingsPanel");
        ASSERT_NE(panel, nullptr);
        int racingFrames = 0, leadChanges = 0;
        engine::GameObject* lastLeader = nullptr;
        while (!raceOver()) {
            frames(1);
            // Once the results take the screen the panel makes way and stops.
            if (!standings->racing() || !panel->activeInHierarchy()) continue;
            ++racingFrames;
            const std::vector<engine::GameObject*>& order = standings->order();
            ASSERT_EQ(order.size(), spawner->marbles.size());
            const std::vector<RaceRecord::Finish>& finishes = record->finishes();
            // Those through the line first, in the order they crossed.
            for (std::size_t i = 0; i < finishes.size(); ++i) ASSERT_EQ(order[i], finishes[i].marble);
            // Until the first crossing, place 1 is the race's own lead marble.
            if (finishes.empty()) {
                ASSERT_EQ(order.front(), spawner->GetLeadMarble());
            }
            // The rest lowest first, ties in roster order.
            for (std::size_t i = finishes.size() + 1; i < order.size(); ++i) {
                const float above = order[i - 1]->worldPosition().y, below = order[i]->worldPosition().y;
                ASSERT_LE(above, below);
                if (above == below) {
                    const auto& m = spawner->marbles;
                    ASSERT_LT(std::find(m.begin(), m.end(), order[i - 1]),
                              std::find(m.begin(), m.end(), order[i]));
                }
            }
            // The panel's rows stand in the same order in the scene, each naming its marble.
            std::vector<std::string> shown;
            for (engine::GameObject* row : panel->children())
                if (row->name() == "standingsRow")
                    shown.push_back(row->findChild("standingsName")->getComponent<engine::TextLabel>()->text);
            ASSERT_EQ(shown.size(), order.size());
            for (std::size_t i = 0; i < order.size(); ++i) ASSERT_EQ(shown[i], order[i]->name());
            // Each gap tells its marble apart: behind place 1 in metres, then, once place 1
            // is through, the real time gap of each marble through and the distance still
            // to go of each one not through, growing down the order.
            ASSERT_EQ(standings->gapText(0), "Leader");
            float lastMetres = 0.0f;
            for (std::size_t i = 1; i < order.size(); ++i) {
                const std::string gap = standings->gapText(i);
                if (i < finishes.size()) {
                    ASSERT_EQ(gap, RaceStandings::SecondsText(finishes[i].time - finishes[0].time)) << i;
                    continue;
                }
                ASSERT_GE(gap.size(), 3u);
                ASSERT_EQ(gap.substr(gap.size() - 2), " m") << gap;
                const float metres = std::stof(gap.substr(1));
                ASSERT_GE(metres, lastMetres) << gap;
                lastMetres = metres;
            }
            if (finishes.empty() && lastLeader && order.front() != lastLeader) ++leadChanges;
            lastLeader = order.front();
        }
        EXPECT_TRUE(record->everyMarbleFinished());
        EXPECT_GT(racingFrames, 600);
        // The race's own count of lead changes, which stops at the winner, agrees.
        EXPECT_EQ(leadChanges, record->leadChanges());
    }
}

TEST_F(RaceHudTest, TheLeaderTagRidesOnPlaceOneUntilTheWinnerCrosses) {
    startRealRace(7);
    engine::GameObject* tag = scene().findActive("leaderTag");
    ASSERT_NE(tag, nullptr);
    const auto* text = tag->getComponent<engine::WorldText>();
    ASSERT_NE(text, nullptr);
    int tagged = 0, afterWin = 0;
    while (!raceOver()) {
        frames(1);
        if (record->hasWinner()) {
            // The winner's moment has the screen: no tag over the winner's name.
            ASSERT_EQ(text->text, "");
            ++afterWin;
        } else if (standings->racing()) {
            ASSERT_EQ(text->text, "1st");
            ASSERT_EQ(tag->worldPosition().x, standings->leader()->worldPosition().x);
            ++tagged;
        }
    }
    EXPECT_GT(tagged, 600);
    EXPECT_GT(afterWin, 0);
}

TEST_F(RaceHudTest, TheClockReadsEachMarblesFinishingTimeAsItCrosses) {
    startRealRace(7);
    auto* clock = component<RaceClock>("raceClock");
    ASSERT_NE(clock, nullptr);
    const auto* label = clock->gameObject().getComponent<engine::TextLabel>();
    ASSERT_NE(label, nullptr);
    std::size_t seen = 0;
    double last = 0.0;
    while (!raceOver()) {
        frames(1);
        // The clock counts from the scene's start, the countdown included, as the record does.
        ASSERT_GE(clock->seconds(), last);
        last = clock->seconds();
        const auto& finishes = record->finishes();
        if (finishes.size() > seen) {
            seen = finishes.size();
            ASSERT_EQ(clock->seconds(), finishes.back().time);
            ASSERT_EQ(label->text, RaceClock::ClockText(finishes.back().time));
        } else if (!standings->racing()) {
            ASSERT_NEAR(clock->seconds(), record->elapsed(), 1e-9);
        }
    }
    ASSERT_TRUE(record->everyMarbleFinished());
    EXPECT_EQ(seen, spawner->marbles.size());
    // Stopped at the last crossing.
    frames(30);
    EXPECT_EQ(clock->seconds(), record->finishes().back().time);
}

TEST_F(RaceHudTest, TheFavouriteRingStaysOnTheFavourite) {
    startRealRace(3);
    auto* ring = component<FavouriteRing>("favouriteRing");
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(spawner->favourites.size(), 1u);
    engine::GameObject* jade = spawner->favourites.front();
    EXPECT_EQ(jade->name(), "Jade");
    float travelled = 0.0f;
    const float startY = jade->worldPosition().y;
    for (int frame = 0; frame < 2400 && !raceOver(); ++frame) {
        frames(1);
        ASSERT_EQ(ring->marble(), jade);
        const engine::Vec3 r = ring->gameObject().worldPosition(), m = jade->worldPosition();
        ASSERT_FLOAT_EQ(r.x, m.x);
        ASSERT_FLOAT_EQ(r.y, m.y);
        travelled = std::max(travelled, startY - m.y);
    }
    EXPECT_GT(travelled, 50.0f);
}

TEST_F(RaceHudTest, TheOverviewKeepsEveryMarbleNotYetThroughInView) {
    for (std::uint64_t seed : {2u, 11u}) {
        SCOPED_TRACE(seed);
        startRealRace(seed);
        // Cycled by its key, as a player would: leader, favourite, overview.
        engine::keys::press(CameraDirector::cycleKey);
        director->onFrame();
        engine::keys::press(CameraDirector::cycleKey);
        director->onFrame();
        ASSERT_EQ(director->mode(), CameraDirector::Mode::overview);
        engine::keys::beginFrame();
        const engine::Camera& camera = *spawner->mainCamera;
        auto* moment = component<WinnerMoment>("winnerMoment");
        ASSERT_NE(moment, nullptr);
        float widest = 0.0f;
        int checked = 0;
        bool closeUp = false;
        while (!raceOver()) {
            frames(1);
            // The winner's close-up takes the camera for a moment and gives it back as it was
            // then; the overview has the frame after that one to widen again.
            const bool wasCloseUp = closeUp;
            closeUp = moment->playing();
            if (!standings->racing() || closeUp || wasCloseUp) continue;
            const engine::Vec2 eye = camera.position();
            const float half = camera.orthographicHalfHeight, halfWidth = camera.halfWidth();
            widest = std::max(widest, half);
            for (engine::GameObject* m : spawner->marbles) {
                if (record->finishTime(*m)) continue;
                const engine::Vec3 p = m->worldPosition();
                ASSERT_LE(std::fabs(p.y - eye.y) + 0.3f, half + 1e-3f) << m->name();
                ASSERT_LE(std::fabs(p.x - eye.x) + 0.3f, halfWidth + 1e-3f) << m->name();
                ++checked;
            }
        }
        EXPECT_GT(checked, 1000);
        // The marbles spread further than the leader's view shows.
        EXPECT_GT(widest, spawner->baseHalfHeight * 1.5f);
    }
}

TEST_F(RaceHudTest, AWindowMadeWideMidRaceMovesTheStandingsBesideTheCourseAndTheRaceGoesOn) {
    startRealRace(4);
    engine::GameObject* panel = scene().findActive("standingsPanel");
    ASSERT_NE(panel, nullptr);
    frames(400);
    const double before = record->elapsed();
    const engine::Rect portrait = engine::rectOf(*panel)->rect();
    EXPECT_LE(portrait.x + portrait.w, engine::kReferenceWidth);
    EXPECT_FALSE(engine::screen::uiBeyondColumn());
    engine::screen::setWindowPixels({1280, 720});
    frames(2);
    const engine::Rect beside = engine::rectOf(*panel)->rect();
    EXPECT_GE(beside.x, engine::kReferenceWidth);
    EXPECT_GT(beside.h, portrait.h);
    EXPECT_LT(engine::screen::columnShift(), 0.0f);
    EXPECT_TRUE(engine::screen::uiBeyondColumn());
    // Back to a phone's shape: the panel comes back over the course.
    engine::screen::setWindowPixels({540, 960});
    frames(2);
    EXPECT_FLOAT_EQ(engine::rectOf(*panel)->rect().x, portrait.x);
    EXPECT_EQ(engine::screen::columnShift(), 0.0f);
    EXPECT_GT(record->elapsed(), before);
    // Leaving the race gives the next screen a centred column again.
    engine::screen::setWindowPixels({1280, 720});
    frames(2);
    runtime->loadScene(static_cast<int>(MakeBuildList().size()));
    frames(2);
    EXPECT_EQ(engine::screen::columnShift(), 0.0f);
    EXPECT_FALSE(engine::screen::uiBeyondColumn());
}

TEST_F(RaceHudTest, TheHudBandIsWhatTheShownPanelsCoverOfTheCoursesColumn) {
    startRealRace(4);
    std::vector<engine::GameObject*> hud;
    for (const char* name : {"standingsPanel", "raceClock", "cameraButton"}) {
        hud.push_back(scene().findActive(name));
        ASSERT_NE(hud.back(), nullptr) << name;
    }
    const engine::Rect panel = engine::rectOf(*hud[0])->rect();
    const engine::Rect clock = engine::rectOf(*hud[1])->rect();
    const engine::Rect button = engine::rectOf(*hud[2])->rect();
    BallSpawner::HudBand band = CameraDirector::HudBandOf(hud);
    EXPECT_FLOAT_EQ(band.bottom, engine::kReferenceHeight - panel.y);
    EXPECT_FLOAT_EQ(band.top, std::max(clock.y + clock.h, button.y + button.h));
    // Beside the course the standings cover none of its column.
    engine::screen::setWindowPixels({1280, 720});
    frames(2);
    band = CameraDirector::HudBandOf(hud);
    EXPECT_EQ(band.bottom, 0.0f);
    EXPECT_GT(band.top, 0.0f);
    // A hidden panel covers nothing.
    for (engine::GameObject* o : hud) o->setActive(false);
    band = CameraDirector::HudBandOf(hud);
    EXPECT_EQ(band.bottom, 0.0f);
    EXPECT_EQ(band.top, 0.0f);
    engine::screen::setWindowPixels({540, 960});
}

TEST(RaceHudLayoutTest, APortraitScreenKeepsThePanelOverTheCourseAndAWideOneSetsItBeside) {
    struct Case {
        engine::Vec2 window;
        bool beside;
    };
    for (const Case& c : {Case{{540, 960}, false}, Case{{1080, 1920}, false}, Case{{600, 960}, false},
                          Case{{1280, 720}, true}, Case{{1920, 1080}, true}, Case{{1100, 960}, true},
                          Case{{900, 960}, false}}) {
        for (std::size_t marbles : {2u, 8u, 14u}) {
            const RaceHudLayout l = RaceHudLayout::For(marbles, c.window);
            SCOPED_TRACE(std::to_string(c.window.x) + "x" + std::to_string(c.window.y) + " " +
                         std::to_string(marbles));
            EXPECT_EQ(l.beside, c.beside);
            // Every row inside the panel, the panel on the screen the window shows.
            const engine::Vec2 last = l.slot(marbles - 1);
            EXPECT_LE(last.y + l.rowSize().y, l.panel.h);
            EXPECT_GE(l.panel.y, 0.0f);
            EXPECT_LE(l.panel.y + l.panel.h, engine::kReferenceHeight);
            const float shown = engine::kReferenceHeight * c.window.x / c.window.y;
            const float left =
                (std::max(shown, engine::kReferenceWidth) - engine::kReferenceWidth) * 0.5f + l.columnShift;
            EXPECT_GE(left + l.panel.x + l.panel.w, 0.0f);
            EXPECT_LE(left + l.panel.x + l.panel.w, std::max(shown, engine::kReferenceWidth));
            // Over the course it leaves the progress strip clear.
            if (!c.beside) {
                EXPECT_LT(l.panel.x + l.panel.w, l.strip.x);
            }
        }
    }
}

TEST(RaceStandingsText, GapsReadAsDistanceThenSeconds) {
    EXPECT_EQ(RaceStandings::DistanceText(3.24f), "+3.2 m");
    EXPECT_EQ(RaceStandings::DistanceText(-0.01f), "+0.0 m");
    EXPECT_EQ(RaceStandings::SecondsText(0.456), "+0.46 s");
    EXPECT_EQ(StandingsPanel::ShortName("Bartholomew the Great", 10), "Bartholome\u2026");
    EXPECT_EQ(StandingsPanel::ShortName("Rubyrubyru", 10), "Rubyrubyru");
    // Whole characters: a two-byte letter is never cut in half.
    EXPECT_EQ(StandingsPanel::ShortName("\u00c9mile\u00c9mile\u00c9mile", 11),
              "\u00c9mile\u00c9mile\u00c9\u2026");
}

}  // namespace
}  // namespace game
