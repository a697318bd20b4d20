#pragma once
// A lobby scene reduced to what the audio settings need: a canvas, a settings panel
// (the real builder), the lobby's audio objects and one themed button; and a race scene
// with the race audio.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ShellTestKit.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/scenes/AudioObjects.h"
#include "game/scenes/LobbyRefs.h"
#include "game/scenes/SettingsPanel.h"
#include "game/scenes/UiKit.h"

namespace shelltest {

struct LobbyProbe {
    game::LobbyRefs refs;
    int lobbyClicks = 0;
};

inline void buildLobby(engine::Scene& s, LobbyProbe& probe) {
    probe.refs = {};
    auto& canvas = s.createObject("Canvas");
    canvas.addComponent<engine::RectTransform>().stretch();
    probe.refs.canvas = &canvas;
    probe.refs.settingsPanel = &game::MakePanel(s, &canvas, "settingsPanel");
    game::BuildSettingsPanel(s, probe.refs, [&probe] { ++probe.lobbyClicks; });
    game::MakeButton(s, &canvas, "playButton", "Play");
    game::BuildLobbyAudio(s);
}

inline std::vector<engine::SceneSetup> lobbyAndRace(LobbyProbe& probe) {
    return {setup("Lobby", [&probe](engine::Scene& s) { buildLobby(s, probe); }),
            setup("Race", [](engine::Scene& s) { game::BuildRaceAudio(s); })};
}

// A tenth of a second of silence, for sources that must have something to play.
inline std::shared_ptr<engine::AudioClip> shortClip() {
    return std::make_shared<engine::AudioClip>("test", std::vector<std::int16_t>(4410, 0), 1, 44100);
}

inline engine::Slider& sliderNamed(engine::Scene& s, const std::string& name) {
    engine::GameObject* o = nullptr;
    for (engine::GameObject* g : s.hierarchy())
        if (g->name() == name) o = g;
    EXPECT_NE(o, nullptr) << name;
    return *o->getComponent<engine::Slider>();
}

inline engine::GameObject& objectNamed(engine::Scene& s, const std::string& name) {
    for (engine::GameObject* g : s.hierarchy())
        if (g->name() == name) return *g;
    ADD_FAILURE() << "no object " << name;
    return *s.hierarchy().front();
}

}  // namespace shelltest
