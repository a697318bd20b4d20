#include "game/scenes/RosterChances.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/race/CourseCatalog.h"
#include "game/race/RandomCourse.h"
#include "game/roster/RacingMarblesManager.h"
#include "game/scenes/CoursePicker.h"
#include "game/scenes/MarbleTile.h"
#include "game/store/SaveSystem.h"

namespace game {
namespace {

constexpr const char* kBadgeName = "chanceBadge";
constexpr const char* kLabelName = "chanceLabel";
// Each new text is a new picture to render: four a second are enough to watch the
// races come in.
constexpr std::uint64_t kFramesBetweenUpdates = 15;

void setShown(engine::TextLabel* label, bool shown, const std::string& text = {}) {
    if (!label) return;
    if (shown && label->text != text) label->text = text;
    label->gameObject().setActive(shown);
}

// The plate over the foot of the tile's marble, with its label; made the first time. It
// keeps inside its tile, so neighbouring badges stay apart by the grid's spacing and more.
engine::TextLabel& badgeLabelOf(engine::Scene& scene, engine::GameObject& tile) {
    engine::GameObject* badge = tile.findChild(kBadgeName);
    if (!badge) {
        badge = &scene.createObject(kBadgeName, &tile);
        badge->addComponent<engine::RectTransform>().place({0.5f, 0.0f}, {kMarbleTileCell.x - 16.0f, 54.0f},
                                                           {0, 164.0f}, {0.5f, 0.0f});
        auto& plate = badge->addComponent<engine::Image>();
        plate.shape = engine::Image::Shape::rounded;
        plate.cornerRadius = 27.0f;
        plate.tint = {theme::background.r, theme::background.g, theme::background.b, 0.86f};
        plate.raycastTarget = false;
        engine::GameObject& text = scene.createObject(kLabelName, badge);
        text.addComponent<engine::RectTransform>().stretch(4, 0, 4, 0);
        auto& label = text.addComponent<engine::TextLabel>();
        label.fontSize = theme::fontSmall;
        label.color = theme::accent;
        label.wrap = false;
        label.raycastTarget = false;
    }
    engine::GameObject* text = badge->findChild(kLabelName);
    return *text->getComponent<engine::TextLabel>();
}

}  // namespace

std::string ChanceText(double share) {
    const long percent = std::lround(std::clamp(share, 0.0, 1.0) * 100.0);
    return "Chance " + std::to_string(percent) + " %";
}

std::optional<RosterChances::Subject> RosterChances::subjectNow() const {
    if (!manager) return std::nullopt;
    const MarbleListPtr& roster = manager->rules().racingMarbles;
    // A race takes at most kMostRaceMarbles of a longer roster (one only a damaged store
    // holds): the others would have no chance to show.
    if (!roster || roster->size() < 2 || roster->size() > kMostRaceMarbles) return std::nullopt;
    Subject s;
    for (const MarbleRef& m : *roster) s.names.push_back(m ? m->name : std::string());
    // As the start-race press hands them to the race.
    s.favourite = SaveSystem::LoadLikedMarble();
    s.course =
        coursePicker && !coursePicker->course().empty() ? coursePicker->course() : SelectedCourseName();
    // A random course still being proven (or none that passed) races nothing yet.
    if (s.course == kRandomCoursePrefix) return std::nullopt;
    return s;
}

void RosterChances::onFrame() {
    const bool showing = runner && rosterView && rosterView->activeInHierarchy() &&
                         !(loadingOverlay && loadingOverlay->activeInHierarchy());
    // An estimate that is done stays while the screen is away; one under way is dropped.
    if (!showing) {
        if (subject_ && !done_) drop();
        return;
    }
    // What the estimate is of changes only with the roster's tiles, the favourite or the
    // course: the roster's names are read again only then.
    const Watch watch{
        manager && manager->racingMarblesContainer ? manager->racingMarblesContainer->childrenVersion() : 0,
        SaveSystem::LoadLikedMarble(), coursePicker ? coursePicker->course() : std::string()};
    if (subject_ && watch == watched_) {
        advance();
        return;
    }
    watched_ = watch;
    std::optional<Subject> now = subjectNow();
    if (!now) {
        if (subject_) drop();
        return;
    }
    if (now != subject_) {
        if (!estimator_) estimator_ = std::make_unique<ChanceEstimator>(runner, workers);
        RaceSetup setup;
        setup.roster = manager->rules().racingMarbles;
        setup.favourite = now->favourite;
        setup.course = now->course;
        // The seed the start-race press will hand the race: the estimate keeps clear of it.
        estimator_->start(setup, engine::Runtime::current().upcomingRunSeed(), races);
        subject_ = std::move(now);
        done_ = false;
        // Nothing of it shown yet (the version is 1 or more once started): its races may
        // all be in before the next frame.
        shownVersion_ = 0;
        framesSinceShown_ = 0;
        hideLabels();
        setShown(note, false);
        setShown(progress, true, "Chances: 0 of " + std::to_string(races) + " races");
        return;
    }
    advance();
}

void RosterChances::advance() {
    ++framesSinceShown_;
    const std::uint64_t version = estimator_->version();
    const std::uint64_t tiles =
        manager->racingMarblesContainer ? manager->racingMarblesContainer->childrenVersion() : 0;
    // A done estimate still labels a tile made since (the same marble's tile made again).
    if (done_ && tiles == shownTiles_) return;
    if (!done_ && (version == shownVersion_ || framesSinceShown_ < kFramesBetweenUpdates)) return;
    if (!done_) tally_ = estimator_->tally();
    shownVersion_ = version;
    shownTiles_ = tiles;
    framesSinceShown_ = 0;
    show(tally_);
    done_ = tally_.done();
}

void RosterChances::show(const ChanceTally& tally) {
    const bool labelled = tally.races >= kChanceFirstShown;
    if (manager && manager->racingMarblesContainer)
        for (engine::GameObject* tile : manager->racingMarblesContainer->children()) {
            if (tile->isPendingDestroy()) continue;
            std::optional<double> share;
            for (std::size_t i = 0; i < tally.names.size(); ++i)
                if (tally.names[i] == tile->name()) {
                    share = tally.share(i);
                    break;
                }
            engine::TextLabel& label = badgeLabelOf(scene(), *tile);
            if (labelled && share && label.text != ChanceText(*share)) label.text = ChanceText(*share);
            label.gameObject().parent()->setActive(labelled && share.has_value());
        }
    const std::string total = std::to_string(tally.target);
    if (tally.done()) {
        setShown(progress, false);
        setShown(note, true, "Chances from " + std::to_string(tally.races) + " races");
    } else {
        setShown(progress, true,
                 "Chances: " + std::to_string(tally.races + tally.failed) + " of " + total + " races");
    }
}

void RosterChances::hideLabels() {
    if (!manager || !manager->racingMarblesContainer) return;
    for (engine::GameObject* tile : manager->racingMarblesContainer->children())
        if (engine::GameObject* badge = tile->findChild(kBadgeName)) badge->setActive(false);
}

void RosterChances::drop() {
    if (estimator_) estimator_->cancel();
    subject_.reset();
    done_ = false;
    tally_ = ChanceTally{};
    hideLabels();
    setShown(progress, false);
    setShown(note, false);
}

void RosterChances::onDestroy() {
    // Waits for the races the workers are running: none may outlive the scene's objects
    // and the process state they run on.
    estimator_.reset();
}

}  // namespace game
