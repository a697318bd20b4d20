#pragma once
// The follow camera's modes. Leader (the default) follows the lead marble exactly as the
// race always has; favourite follows the player's favourite by the same law; overview
// shows every marble not yet through the finish line, widening the view as they spread.
// The `cameraButton` and the C key cycle them (favourite only when the race has one). As
// the view widens, the marbles' name labels grow with it, so they keep their size on screen.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/race/BallSpawner.h"

namespace engine {
class TextLabel;
class WorldText;
}  // namespace engine

namespace game {

class RaceRecord;

class CameraDirector : public engine::Component {
public:
    enum class Mode { leader, favourite, overview };
    static constexpr char cycleKey = 'c';
    // World units kept clear above and below the outermost marbles in the overview.
    static constexpr float overviewMargin = 1.0f;

    // Scene set-up.
    BallSpawner* spawner = nullptr;
    RaceRecord* record = nullptr;
    engine::TextLabel* buttonText = nullptr;  // shows the mode
    engine::GameObject* backdrop = nullptr;   // hangs from the camera; grows with the view
    // The HUD's panels over the view (standings, clock, camera button): the marble the
    // camera follows is kept out from under the ones that are shown.
    std::vector<engine::GameObject*> hud;

    void onStart() override;
    void onFrame() override;

    Mode mode() const { return mode_; }
    void SetMode(Mode mode);
    // Leader, favourite (when the race has one), overview, leader, ...
    void CycleMode();
    // "Leader cam", "Favourite cam", "Overview".
    static std::string ModeText(Mode mode);

    // The overview's goal for the marbles not yet through (none: nothing to show), with
    // `radius` the marbles' radius and `centreX` the camera's fixed x: centred on their
    // span of heights, at least `baseHalfHeight`, and keeping every one of them whole in
    // view.
    // The heights of the screen that the shown `hud` panels cover across the course's
    // column, from the bottom edge (panels in its lower half) and from the top edge.
    static BallSpawner::HudBand HudBandOf(const std::vector<engine::GameObject*>& hud);

    static std::optional<BallSpawner::CameraGoal> OverviewGoal(
        const std::vector<engine::GameObject*>& unfinished, float baseHalfHeight, float radius,
        float centreX);

private:
    std::optional<BallSpawner::CameraGoal> goal() const;
    void scaleLabels();

    Mode mode_ = Mode::leader;
    struct Label {
        engine::WorldText* text;
        float size;
    };
    std::vector<Label> labels_;
    float labelsZoom_ = 1.0f;
    engine::Vec2 backdropScale_{};
};

}  // namespace game
