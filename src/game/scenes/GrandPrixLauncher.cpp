/*
 * Starts a new Grand Prix from the play screen or resumes the stored one from the main panel.
 * BuildGrandPrixDoors creates the launcher and connects the buttons. A new one is put together
 * from the chosen length, course, roster and favourite and must be accepted by the history; a
 * resumed one is read from there and its marbles are rebuilt by RosterOf. Both ways end in start,
 * which hands the next race to the loading overlay and then shows the interstitial. A shared flag
 * lets only one race start.
 */
#include "game/scenes/GrandPrixLauncher.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/history/RaceHistory.h"
#include "game/history/Replay.h"
#include "game/race/CourseCatalog.h"
#include "game/roster/RacingMarblesManager.h"
#include "game/scenes/LobbyRefs.h"
#include "game/scenes/UiKit.h"
#include "game/shell/Interstitial.h"
#include "game/shell/LoadingImage.h"
#include "game/store/PreferenceKeys.h"
#include "game/store/SaveSystem.h"

namespace game {

// The course count joins only when strictly between the two fixed lengths: 4 courses give 3, 4, 5,
// while 3, 5 or 12 give 3, 5. A repeated length would trap the length button, whose search finds
// the first copy each time.
std::vector<int> GrandPrixLauncher::Lengths(std::size_t courseCount) {
    std::vector<int> out{kGrandPrixFewestRaces, kGrandPrixMostRaces};
    const int all = static_cast<int>(courseCount);
    if (all > kGrandPrixFewestRaces && all < kGrandPrixMostRaces) out.insert(out.begin() + 1, all);
    return out;
}

// Gives one marble per runner, in the roster's order. A match is the collection's own marble, not
// a copy, and among several of the same name the last one wins.
MarbleListPtr GrandPrixLauncher::RosterOf(const GrandPrixEntry& gp, const MarbleList& collection) {
    auto out = std::make_shared<MarbleList>();
    for (const RaceRunner& runner : gp.roster) {
        MarbleRef found;
        for (const MarbleRef& m : collection)
            if (m && m->name == runner.name) found = m;
        // Without a match the marble is made from what the roster stored, its name and colour.
        if (!found) {
            found = std::make_shared<Marble>();
            found->name = runner.name;
            found->color = runner.colour;
        }
        out->push_back(found);
    }
    return out;
}

void GrandPrixLauncher::onStart() {
    showLength();
    std::optional<GrandPrixEntry> running;
    if (HistoryStore* history = RaceHistory::get()) running = history->runningGrandPrix();
    if (continueButton) continueButton->setActive(running.has_value());
    // The race to come is shown, not the last one run: 2 finished of 5 reads "3/5".
    if (running && continueText)
        continueText->text = "Continue Grand Prix " + std::to_string(running->racesRun() + 1) + "/" +
                             std::to_string(running->raceCount());
}

// Of the lengths offered, only the middle one differs from both constants, and that one equals the
// number of courses.
void GrandPrixLauncher::showLength() {
    if (!lengthText) return;
    lengthText->text = length_ != kGrandPrixFewestRaces && length_ != kGrandPrixMostRaces
                           ? "All courses"
                           : std::to_string(length_) + " races";
}

void GrandPrixLauncher::OnGrandPrixLengthButtonClicked() {
    const auto lengths = Lengths(CourseNames().size());
    auto at = std::find(lengths.begin(), lengths.end(), length_);
    // Steps to the next length and wraps round: with 4 courses 3, 4, 5, then 3 again. The end
    // check has to come first, as at + 1 is not valid on end(). A length not in the list goes back
    // to the first.
    length_ = at == lengths.end() || at + 1 == lengths.end() ? lengths.front() : *(at + 1);
    showLength();
}

// Needs a Grand Prix with a race left, since racesRun is used as an index into courses. The race
// is handed over before the ad, so that it is in place when the ad leads on to loading.
void GrandPrixLauncher::start(const GrandPrixEntry& gp, const MarbleListPtr& marbles) {
    started_ = true;
    engine::log::info("Grand Prix race " + std::to_string(gp.racesRun() + 1) + " of " +
                      std::to_string(gp.raceCount()) + " on " +
                      gp.courses[static_cast<std::size_t>(gp.racesRun())]);
    if (handOver) handOver(Replay::NextOfGrandPrix(gp, marbles));
    if (interstitial) interstitial->ShowAd();
}

// The checks come before anything is stored, and started_ is set only in start, so a press that
// fails here can be repeated.
void GrandPrixLauncher::OnGrandPrixButtonClicked() {
    if (started_ || !roster) return;
    const MarbleListPtr& marbles = roster->rules().racingMarbles;
    if (!marbles || marbles->size() < 2) {
        engine::log::info("A Grand Prix needs at least two marbles in the roster");
        return;
    }
    HistoryStore* history = RaceHistory::get();
    if (!history) return;
    GrandPrixEntry gp;
    gp.seed = engine::Runtime::current().nextRunSeed();
    gp.date = NowIso8601Utc();
    gp.courses = GrandPrixCourses(length_, StartingAt(CourseNames(), SelectedCourseName()));
    if (gp.courses.empty()) {
        engine::log::error("A Grand Prix needs a course; there is none");
        return;
    }
    // Name and colour are what RosterOf needs to find or rebuild each marble when the Grand Prix
    // is continued.
    for (const MarbleRef& m : *marbles)
        if (m) gp.roster.push_back({m->name, m->color, m->name, std::nullopt, std::nullopt});
    const std::string liked = engine::Preferences::get().getString(kLikedMarbleKey, "");
    if (!liked.empty()) gp.favourite = liked;
    // No race starts when the history refuses the Grand Prix, as there would be nothing to
    // continue later.
    if (!history->startGrandPrix(gp)) return;
    engine::log::info("Grand Prix of seed " + std::to_string(gp.seed) + ": " +
                      std::to_string(gp.raceCount()) + " races");
    start(gp, marbles);
}

// Asks the history again instead of trusting what onStart saw, and hides the button if nothing is
// running any more.
void GrandPrixLauncher::OnContinueGrandPrixButtonClicked() {
    if (started_) return;
    HistoryStore* history = RaceHistory::get();
    std::optional<GrandPrixEntry> running = history ? history->runningGrandPrix() : std::nullopt;
    if (!running) {
        if (continueButton) continueButton->setActive(false);
        return;
    }
    MarbleListPtr collection = SaveSystem::LoadMarbles();
    // Without a saved collection the list is empty, and every runner is rebuilt from its stored
    // name and colour.
    start(*running, RosterOf(*running, collection ? *collection : MarbleList{}));
}

namespace {

// Returns null when no direct child is a label; the launcher checks both captions before it writes
// to them.
engine::TextLabel* captionOf(engine::GameObject& button) {
    for (engine::GameObject* child : button.children())
        if (auto* text = child->getComponent<engine::TextLabel>()) return text;
    return nullptr;
}

}  // namespace

// The play screen and the lobby panel must exist already, since the buttons are added to them;
// otherwise it logs an error and builds nothing.
void BuildGrandPrixDoors(engine::Scene& scene, const LobbyRefs& refs) {
    RacingMarblesManager* manager = refs.racingMarblesManager;
    if (!manager || !manager->racingMarblesView || !refs.lobbyPanel) {
        engine::log::error("BuildGrandPrixDoors: build the play screen and the lobby panel first");
        return;
    }
    auto& launcher = scene.createObject("GrandPrixLauncher").addComponent<GrandPrixLauncher>();
    launcher.roster = manager;
    launcher.interstitial = refs.interstitial;
    // Without an overlay that has a LoadingImage, handOver stays empty and start leaves out that
    // step.
    if (auto* loader = refs.loadingOverlay ? refs.loadingOverlay->getComponent<LoadingImage>() : nullptr)
        launcher.handOver = [loader](GrandPrixRace race) { loader->sceneArgument = std::move(race); };

    // The play screen's third row, above its other two.
    constexpr float row = screen::upperRow + theme::buttonHeight + theme::spacing;
    engine::Button& length =
        MakeRowButton(scene, manager->racingMarblesView, "grandPrixLengthButton", "3 races", theme::margin,
                      row, screen::backWidth, theme::panelLight, theme::text);
    launcher.lengthText = captionOf(length.gameObject());
    length.onClick.addListener([&launcher] { launcher.OnGrandPrixLengthButtonClicked(); });
    engine::Button& start = MakeRowButton(scene, manager->racingMarblesView, "grandPrixButton", "Grand Prix",
                                          theme::margin + screen::backWidth + theme::spacing, row,
                                          screen::wideButton, theme::secondary, theme::textOnAccent);
    start.onClick.addListener([&launcher] { launcher.OnGrandPrixButtonClicked(); });

    // On the main panel, under its other buttons.
    ButtonStyle resumeStyle{.fill = theme::secondary};
    resumeStyle.size = {screen::contentWidth, theme::buttonHeight};
    engine::GameObject& resume =
        MakeButton(scene, refs.lobbyPanel, "continueGrandPrixButton", "Continue Grand Prix", resumeStyle);
    engine::rectOf(resume)->place({0.5f, 0.92f}, resumeStyle.size);
    launcher.continueButton = &resume;
    launcher.continueText = captionOf(resume);
    // Hidden until onStart finds a Grand Prix that is still running.
    resume.setActive(false);
    resume.getComponent<engine::Button>()->onClick.addListener(
        [&launcher] { launcher.OnContinueGrandPrixButtonClicked(); });
}

}  // namespace game
