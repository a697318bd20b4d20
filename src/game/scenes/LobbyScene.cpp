#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/Sprites.h"
#include "game/collection/CollectionRules.h"
#include "game/collection/MarbleManager.h"
#include "game/race/CourseCatalog.h"
#include "game/roster/RacingMarblesManager.h"
#include "game/scenes/AudioObjects.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/ButtonHint.h"
#include "game/scenes/ConfirmDialogView.h"
#include "game/scenes/GrandPrixLauncher.h"
#include "game/scenes/HistoryView.h"
#include "game/scenes/LoadingOverlay.h"
#include "game/scenes/LobbyRefs.h"
#include "game/scenes/MarblesPanel.h"
#include "game/scenes/PlayScreen.h"
#include "game/scenes/SettingsPanel.h"
#include "game/scenes/UiKit.h"
#include "game/shell/BackNavigation.h"
#include "game/shell/Interstitial.h"
#include "game/shell/LoadingImage.h"
#include "game/shell/LobbyScreenManager.h"

namespace game {
namespace {

engine::GameObject& makeScreenPanel(engine::Scene& scene, engine::GameObject& canvas, const char* name) {
    engine::GameObject& panel = scene.createObject(name, &canvas);
    panel.addComponent<engine::RectTransform>().stretch();
    // Transparent: the backdrop shows through; it still catches presses meant for nothing.
    panel.addComponent<engine::Image>().tint = engine::Color{0, 0, 0, 0};
    panel.setActive(false);
    return panel;
}

engine::Button* buttonUnder(engine::GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    for (engine::GameObject* child : root->children()) {
        if (child->name() == name)
            if (auto* b = child->getComponent<engine::Button>()) return b;
        if (engine::Button* b = buttonUnder(child, name)) return b;
    }
    return nullptr;
}

// Escape goes back one screen: from a sub-screen to its panel, from a panel to the main
// panel, and from the main panel nowhere; nothing while the race loads. The overlays (the
// ad offer, a dialog, the picker) take Escape themselves, as ModalLayers.
void BuildLobbyBackNavigation(engine::Scene& scene, const LobbyRefs& refs) {
    auto& back = scene.createObject("BackNavigation").addComponent<BackNavigation>();
    back.steps.push_back({refs.loadingOverlay, nullptr});
    if (MarbleManager* m = refs.marbleManager) {
        back.steps.push_back({m->marblesAddScreen, m->backButton});
        back.steps.push_back({refs.marblesPanel, m->backButton});
    }
    if (RacingMarblesManager* r = refs.racingMarblesManager) {
        back.steps.push_back({r->addMarblesView, r->backButton});
        back.steps.push_back({refs.playScreenPanel, r->backButton});
    }
    back.steps.push_back({refs.settingsPanel, buttonUnder(refs.settingsPanel, "lobbyButton")});
    back.steps.push_back({refs.historyView, buttonUnder(refs.historyView, "historyBackButton")});
    back.steps.push_back({refs.lobbyPanel, nullptr});
}

// The list panel around a tile container (container -> viewport -> area).
engine::GameObject* areaOf(engine::GameObject* container) {
    engine::GameObject* viewport = container ? container->parent() : nullptr;
    return viewport ? viewport->parent() : nullptr;
}

// Buttons whose press would change nothing look disabled and say why under their list.
void BuildLobbyButtonHints(engine::Scene& scene, const LobbyRefs& refs) {
    if (RacingMarblesManager* r = refs.racingMarblesManager)
        if (engine::GameObject* area = areaOf(r->racingMarblesContainer); area && r->startRaceButton)
            AddButtonHint(scene, *r->startRaceButton, *area, "A race needs at least two marbles", [r] {
                const auto& roster = r->rules().racingMarbles;
                return !roster || roster->size() < 2;
            });
    if (MarbleManager* m = refs.marbleManager) {
        engine::GameObject* area = areaOf(m->marbleContainer);
        if (!area) return;
        if (m->addButton)
            AddButtonHint(scene, *m->addButton, *area, "The collection is full: 14 marbles",
                          [m] { return m->rules().marbles.size() >= kMostMarbles; });
        if (m->deleteButton)
            AddButtonHint(scene, *m->deleteButton, *area, "A collection keeps at least two marbles",
                          [m] { return m->rules().marbles.size() <= kFewestMarbles; });
    }
}

}  // namespace

void BuildLobbyScene(engine::Scene& scene) {
    LobbyRefs refs;
    engine::GameObject& canvas = scene.createObject("canvas");
    canvas.addComponent<engine::RectTransform>().stretch();
    refs.canvas = &canvas;
    MakePanel(scene, &canvas, "background", theme::text).getComponent<engine::Image>()->sprite =
        art::backdrop();

    engine::GameObject& managerObject = scene.createObject("LobbyScreenManager");
    auto& manager = managerObject.addComponent<LobbyScreenManager>();

    // The main panel: the title and the three ways on.
    engine::GameObject& lobbyPanel = scene.createObject("lobbyPanel", &canvas);
    lobbyPanel.addComponent<engine::RectTransform>().stretch();
    engine::GameObject& title =
        MakeLabel(scene, &lobbyPanel, "titleText", "Marble Race", theme::fontTitle, theme::accent);
    engine::rectOf(title)->place({0.5f, 0.22f}, {1000, 200});
    engine::GameObject& subtitle =
        MakeLabel(scene, &lobbyPanel, "subtitleText", "Pick your marbles. Let physics decide.",
                  theme::fontBody, theme::textDim);
    engine::rectOf(subtitle)->place({0.5f, 0.30f}, {1000, 100});
    // A little row of marbles between the title and the buttons, for the look of it.
    const engine::Color colours[] = {theme::danger, theme::accent, theme::success, theme::secondary};
    for (int i = 0; i < 4; ++i) {
        engine::GameObject& marble = scene.createObject("decorMarble" + std::to_string(i + 1), &lobbyPanel);
        const float x = (static_cast<float>(i) - 1.5f) * 150.0f;
        marble.addComponent<engine::RectTransform>().place({0.5f, 0.39f}, {110, 110},
                                                           {x, i % 2 ? -18.0f : 18.0f});
        auto& image = marble.addComponent<engine::Image>();
        image.shape = engine::Image::Shape::circle;
        image.glossy = true;
        image.tint = colours[i];
        image.raycastTarget = false;
    }
    struct Entry {
        const char* name;
        const char* label;
        void (LobbyScreenManager::*handler)();
    };
    const Entry entries[] = {{"playButton", "Play", &LobbyScreenManager::OnPlayButtonClicked},
                             {"marblesButton", "Marbles", &LobbyScreenManager::OnMarblesButtonClicked},
                             {"settingsButton", "Settings", &LobbyScreenManager::OnSettingsButtonClicked}};
    float y = 0.52f;
    for (const Entry& e : entries) {
        engine::GameObject& b = MakeButton(scene, &lobbyPanel, e.name, e.label);
        engine::rectOf(b)->place({0.5f, y}, {theme::buttonWidth, theme::buttonHeight});
        auto handler = e.handler;
        b.getComponent<engine::Button>()->onClick.addListener([&manager, handler] { (manager.*handler)(); });
        y += 0.1f;
    }

    refs.lobbyPanel = &lobbyPanel;
    // Each screen's builder fills its panel below.
    refs.marblesPanel = &makeScreenPanel(scene, canvas, "marblesPanel");
    refs.settingsPanel = &makeScreenPanel(scene, canvas, "settingsPanel");
    refs.playScreenPanel = &makeScreenPanel(scene, canvas, "playScreenPanel");
    manager.lobbyPanel = refs.lobbyPanel;
    manager.marblesPanel = refs.marblesPanel;
    manager.settingsPanel = refs.settingsPanel;
    manager.playScreenPanel = refs.playScreenPanel;

    BuildSettingsPanel(scene, refs, [&manager] { manager.OnLobbyButtonClicked(); });
    BuildLobbyAudio(scene);

    // The play screen refers to the loading overlay, so the overlay is built first and
    // then moved last, above every panel.
    BuildLoadingOverlay(scene, refs, kRaceSceneName);
    auto& interstitial = scene.createObject("Interstitial").addComponent<Interstitial>();
    interstitial.loadingImage = refs.loadingOverlay;
    refs.interstitial = &interstitial;
    BuildPlayScreen(scene, refs);
    // The start-race press shows the interstitial over the loading overlay, and only when
    // the press has started a race: a refused roster neither races nor shows an ad.
    if (refs.racingMarblesManager) {
        auto* loader = refs.loadingOverlay->getComponent<LoadingImage>();
        refs.racingMarblesManager->onRaceStarted = [&interstitial, loader](RaceSetup race) {
            race.course = SelectedCourseName();
            race.seed = engine::Runtime::current().nextRunSeed();
            loader->sceneArgument = std::move(race);
            interstitial.ShowAd();
        };
    }
    BuildGrandPrixDoors(scene, refs);
    // After the play screen: the collection tells its roster of every change.
    BuildMarblesPanel(scene, refs);
    BuildHistoryView(scene, refs);
    refs.loadingOverlay->setAsLastSibling();
    refs.confirmDialog = &BuildConfirmDialog(scene, canvas);
    if (refs.marbleManager) ConfirmDeletesWith(*refs.marbleManager, *refs.confirmDialog);
    BuildLobbyBackNavigation(scene, refs);
    BuildLobbyButtonHints(scene, refs);
}

}  // namespace game
