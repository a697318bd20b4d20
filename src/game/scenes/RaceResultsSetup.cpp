#include "game/scenes/RaceResultsSetup.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/history/PhotoFinish.h"
#include "game/history/Podium.h"
#include "game/history/RaceAgain.h"
#include "game/history/RaceHistory.h"
#include "game/history/RaceHistoryRecorder.h"
#include "game/history/Replay.h"
#include "game/history/ResultsBoard.h"
#include "game/race/BallSpawner.h"
#include "game/race/FinishLine.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/GrandPrixBoard.h"
#include "game/scenes/LoadingOverlay.h"
#include "game/scenes/LobbyRefs.h"
#include "game/scenes/UiKit.h"
#include "game/shell/Interstitial.h"
#include "game/shell/LoadingImage.h"

namespace game {
namespace {

constexpr float kHalfRow = (screen::contentWidth - theme::spacing) * 0.5f;

// Race again on the left of the bottom row, continue on its right; the interstitial and
// the loading overlay of the next race, above everything else on the canvas.
engine::GameObject& buildRaceAgain(engine::Scene& scene, const RaceResultsRefs& refs,
                                   const std::string& favourite, RaceHistoryRecorder& recorder,
                                   const std::optional<GrandPrixEntry>& grandPrix) {
    const float y = -theme::margin - 150.0f;
    const float x = (kHalfRow + theme::spacing) * 0.5f;
    engine::rectOf(*refs.continueButton)->place({0.5f, 1.0f}, {kHalfRow, theme::buttonHeight}, {x, y});
    engine::GameObject& button =
        MakeButton(scene, refs.canvas, "raceAgainButton", "Race again", ButtonStyle{.fill = theme::success});
    engine::rectOf(button)->place({0.5f, 1.0f}, {kHalfRow, theme::buttonHeight}, {-x, y});

    LobbyRefs overlayRefs;
    overlayRefs.canvas = refs.canvas;
    engine::GameObject& overlay = BuildLoadingOverlay(scene, overlayRefs, kRaceSceneName);
    engine::GameObject& adHolder = scene.createObject("raceAgainAd");
    adHolder.setActive(false);
    auto& interstitial = adHolder.addComponent<Interstitial>();
    interstitial.loadingImage = &overlay;

    auto& again = scene.createObject("raceAgain").addComponent<RaceAgain>();
    again.spawner = refs.spawner;
    again.record = refs.record;
    again.continueButton = refs.continueButton;
    again.button = &button;
    again.adHolder = &adHolder;
    again.showAd = [&interstitial] { interstitial.ShowAd(); };
    again.course = refs.course;
    again.favourite = favourite;
    auto* loader = overlay.getComponent<LoadingImage>();
    again.handOver = [loader](RaceSetup race) { loader->sceneArgument = std::move(race); };
    button.getComponent<engine::Button>()->onClick.addListener(
        [&again] { again.OnRaceAgainButtonPressed(); });
    if (grandPrix) {
        // A race of a Grand Prix is not run again: its continue leads to the standings.
        again.offered = false;
        GrandPrixBoardRefs gpRefs{refs.canvas,
                                  refs.continueButton,
                                  refs.spawner,
                                  &recorder,
                                  [&interstitial] { interstitial.ShowAd(); },
                                  favourite.empty() ? std::nullopt : std::optional<std::string>(favourite),
                                  [loader](GrandPrixRace race) { loader->sceneArgument = std::move(race); }};
        GrandPrixBoard& gpBoard = BuildGrandPrixBoard(scene, gpRefs, *grandPrix);
        if (refs.continueHook)
            *refs.continueHook = [&gpBoard] {
                gpBoard.OnContinue();
                return true;
            };
    }
    return overlay;
}

// The photo finish: its button above the continue button, its caption at the top.
void buildPhotoFinish(engine::Scene& scene, const RaceResultsRefs& refs, engine::GameObject& controller,
                      engine::GameObject& board) {
    engine::GameObject& photoButton = MakeButton(scene, refs.canvas, "photoFinishButton", "Photo finish",
                                                 ButtonStyle{.fill = theme::secondary});
    engine::rectOf(photoButton)
        ->place({0.5f, 1.0f}, {theme::buttonWidth, theme::buttonHeight},
                {0, -theme::margin - 150 - theme::buttonHeight - theme::spacing});
    engine::GameObject& photoText =
        MakeLabel(scene, refs.canvas, "photoFinishText", "", theme::fontBody, theme::text);
    engine::rectOf(photoText)->place({0.5f, 0.0f}, {1000, 120}, {0.0f, theme::margin + 170.0f});
    photoText.getComponent<engine::TextLabel>()->bold = true;
    auto& photo = controller.addComponent<PhotoFinish>();
    photo.record = refs.record;
    photo.spawner = refs.spawner;
    photo.continueButton = refs.continueButton;
    photo.button = &photoButton;
    photo.board = &board;
    for (engine::GameObject* child : refs.canvas->children())
        if (child->name() == "winnerText") photo.banner = child;
    photo.camera = refs.spawner->camera;
    photo.finishLine = refs.finishLine;
    photo.caption = photoText.getComponent<engine::TextLabel>();
    photoButton.getComponent<engine::Button>()->onClick.addListener(
        [&photo] { photo.OnPhotoFinishButtonPressed(); });
}

}  // namespace

engine::GameObject& BuildRaceResults(engine::Scene& scene, const RaceResultsRefs& refs,
                                     const RaceSetup& setup, const std::optional<GrandPrixEntry>& grandPrix) {
    const std::string& favourite = setup.favourite;
    // Opened now, so that a race left at quit still finds it.
    RaceHistory::get();

    // A veil over the race behind the podium and the board; the banner and the buttons
    // stay above it.
    engine::GameObject& dim = scene.createObject("resultsDim", refs.canvas);
    dim.addComponent<engine::RectTransform>().stretch();
    auto& dimImage = dim.addComponent<engine::Image>();
    dimImage.tint = {theme::background.r, theme::background.g, theme::background.b, 0.0f};
    dimImage.raycastTarget = false;
    dim.setActive(false);
    for (engine::GameObject* child : refs.canvas->children())
        if (child->name() == "winnerText") child->setAsLastSibling();
    refs.continueButton->setAsLastSibling();

    engine::GameObject& podiumPanel = MakePanel(scene, refs.canvas, "podium", theme::panel);
    auto* podiumImage = podiumPanel.getComponent<engine::Image>();
    podiumImage->shape = engine::Image::Shape::rounded;
    podiumImage->cornerRadius = theme::radius;
    podiumImage->raycastTarget = false;
    podiumPanel.setActive(false);

    engine::GameObject& board = MakePanel(scene, refs.canvas, "resultsBoard", theme::panel);
    auto* boardImage = board.getComponent<engine::Image>();
    boardImage->shape = engine::Image::Shape::rounded;
    boardImage->cornerRadius = theme::radius;
    boardImage->raycastTarget = false;
    board.setActive(false);

    engine::GameObject& controller = scene.createObject("raceResults");
    auto& podium = controller.addComponent<Podium>();
    podium.record = refs.record;
    podium.spawner = refs.spawner;
    podium.continueButton = refs.continueButton;
    podium.panel = &podiumPanel;
    podium.dim = &dimImage;
    auto& results = controller.addComponent<ResultsBoard>();
    results.podium = &podium;
    results.record = refs.record;
    results.spawner = refs.spawner;
    results.continueButton = refs.continueButton;
    results.board = &board;
    if (!favourite.empty()) results.favourite = favourite;
    auto& recorder = controller.addComponent<RaceHistoryRecorder>();
    recorder.record = refs.record;
    recorder.spawner = refs.spawner;
    recorder.replay = setup.replay;
    recorder.favourite = favourite;
    recorder.course = refs.course;
    recorder.courseHash = refs.courseHash;

    // The photo finish is played back only where someone watches: a race nobody draws
    // (simulate, the chance estimate) would keep the last second of every marble's places
    // each frame for a button no one can press. Nothing it keeps is stored: a replay, which
    // is drawn, records its own.
    if (engine::Runtime::current().drawsFrames()) buildPhotoFinish(scene, refs, controller, board);

    if (setup.replay) {
        // The player came from the history view and goes back there.
        if (auto* line = refs.finishLine ? refs.finishLine->getComponent<FinishLine>() : nullptr)
            line->onLeaving = [] { Replay::ReturnToHistory(); };
        // A pill at the top of the screen, above the race, for the whole replay.
        engine::GameObject& mark = scene.createObject("replayBadge", refs.canvas);
        mark.addComponent<engine::RectTransform>().place({0.5f, 0.0f}, {340, 96},
                                                         {0.0f, theme::margin + 48.0f});
        auto& image = mark.addComponent<engine::Image>();
        image.shape = engine::Image::Shape::rounded;
        image.cornerRadius = 48.0f;
        image.tint = theme::secondary;
        image.raycastTarget = false;
        engine::GameObject& text =
            MakeLabel(scene, &mark, "replayText", "Replay", theme::fontBody, theme::textOnAccent);
        engine::rectOf(text)->stretch();
        text.getComponent<engine::TextLabel>()->bold = true;
    }
    if (!refs.courseNotice.empty()) {
        // Under the replay's pill, for the whole race: the race is not the one stored.
        engine::GameObject& notice = MakeLabel(scene, refs.canvas, "courseNoticeText", refs.courseNotice,
                                               theme::fontSmall, theme::text);
        engine::rectOf(notice)->place({0.5f, 0.0f}, {960, 110}, {0.0f, theme::margin + 160.0f});
        notice.getComponent<engine::TextLabel>()->bold = true;
    }
    engine::GameObject& overlay = buildRaceAgain(scene, refs, favourite, recorder, grandPrix);
    // The next race's loading covers the whole screen.
    overlay.setAsLastSibling();
    return overlay;
}

}  // namespace game
