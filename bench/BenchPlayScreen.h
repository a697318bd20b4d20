#pragma once
// The lobby's play screen as the benchmarks of it measure it: a stored collection and
// roster in a real database file of a fresh data folder, the screen built as its tests
// build it (the loading overlay hidden, as the screen hides it once set up), its frames
// drawn with the software renderer (when one can be made), and a finger's presses
// delivered through the UI input in the frame that takes them. The log's lines are not
// shown, so they are not measured.
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UiInput.h"
#include "game/scenes/LobbyRefs.h"
#include "game/scenes/PlayScreenTestKit.h"
#include "game/store/SaveSystem.h"

namespace benchkit {

class BenchPlayScreen {
public:
    // `built` runs on the scene once the screen is built, before its first frame.
    BenchPlayScreen(const game::MarbleList& collection, const game::MarbleList& roster,
                    std::function<void(engine::Scene&)> built = {}) {
        engine::log::setStderrEnabled(false);
        engine::time::reset();
        engine::mainthread::markCurrentAsMain();
        std::random_device seed;
        do {
            folder_ =
                std::filesystem::temp_directory_path() / ("marble-race-bench-" + std::to_string(seed()));
        } while (!std::filesystem::create_directory(folder_));
        engine::Preferences::set(engine::PreferencesStore::open((folder_ / "preferences.sqlite3").string()));
        game::SaveSystem::SaveMarbles(collection);
        game::SaveSystem::SaveRacingMarbles(roster);

        engine::RendererOptions options;
        options.headless = true;
        renderer_ = engine::Renderer::create(options);
        std::vector<engine::SceneSetup> scenes;
        scenes.push_back({"Lobby",
                          [this, built = std::move(built)](engine::Scene& s, engine::ScenePreparation*) {
                              playscreentest::buildPlayScreen(s, refs_, false);
                              if (built) built(s);
                          },
                          nullptr});
        runtime_ = std::make_unique<engine::Runtime>(std::move(scenes));
        if (renderer_) runtime_->renderStep = [this] { renderer_->draw(runtime_->activeScene()); };
        runtime_->inputStep = [this] {
            for (engine::Vec2 at : presses_) {
                input_.pointerDown(runtime_->activeScene(), at);
                input_.pointerUp(runtime_->activeScene(), at);
            }
            presses_.clear();
        };
        runtime_->start(0);
    }
    ~BenchPlayScreen() {
        runtime_.reset();
        renderer_.reset();
        engine::Preferences::reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        engine::log::setStderrEnabled(true);
    }
    BenchPlayScreen(const BenchPlayScreen&) = delete;
    BenchPlayScreen& operator=(const BenchPlayScreen&) = delete;

    bool drawn() const { return renderer_ != nullptr; }
    void frame() { runtime_->runFrame(1.0f / 60); }
    // A finger's press and release at the middle of `object`, then the frame that takes it.
    void press(const engine::GameObject& object) {
        presses_.push_back(engine::UiInput::middleOf(object));
        frame();
    }
    const game::LobbyRefs& refs() const { return refs_; }
    const engine::Runtime& runtime() const { return *runtime_; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::Runtime> runtime_;
    game::LobbyRefs refs_;
    engine::UiInput input_;
    std::vector<engine::Vec2> presses_;
};

}  // namespace benchkit
