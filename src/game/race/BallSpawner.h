#pragma once
// Turns the race roster into race marbles at the spawn point inside the start cage,
// opens the cage when the countdown ends (DestroyCircleCage), gives every marble its
// release kick in the first frame tick after the cage is gone, and then moves the follow
// camera 3.5 % of the way towards the lowest marble's height every frame tick.
//
// Set-up (onStart, before the first frame tick): fit the camera to the screen, show the
// cage, record the camera's x and z, spawn the marbles of the race's roster.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Scene.h"
#include "engine/image/Picture.h"
#include "game/store/Marble.h"

namespace engine {
class Camera;
}

namespace game {

class BallSpawner : public engine::Component {
public:
    static constexpr float releaseImpulse = 5.0f;
    static constexpr float cameraFollow = 0.035f;
    static constexpr float favouriteGravityScale = 1.5f;
    // How much of the ball's shine a photo marble wears (see SpriteRenderer::gloss).
    static constexpr float photoGloss = 0.45f;

    // Scene set-up.
    engine::GameObject* myObject = nullptr;  // the spawn point
    engine::ObjectRef circleCage;            // the start cage
    engine::Template raceMarbleTemplate;
    // The follow camera's object, set with the scene (none: nothing follows).
    engine::GameObject* camera = nullptr;
    engine::Camera* mainCamera = nullptr;  // the camera fitted to the screen
    // The screen's pixel size for the fit (the 9:16 reference when unset).
    std::function<engine::Vec2()> screenSize;
    // The race's roster and favourite (empty: none), from its set-up.
    MarbleListPtr racingMarbles;
    std::string favourite;
    // The most marbles the race starts with (the first of the roster). Benchmarks that
    // measure how the physics grows with the field raise it before the first frame.
    std::size_t mostMarbles = kMostRaceMarbles;

    // Where the follow camera heads at a frame tick, by the same law as for the lead
    // marble: the height to centre, the half-height to show, and what must stay in view
    // whatever the smoothing: a span of heights (low > high: none) and a half-width
    // round the camera's fixed x.
    struct CameraGoal {
        float y = 0.0f;
        float halfHeight = 0.0f;
        float keepLow = 1.0f, keepHigh = 0.0f;
        float keepHalfWidth = 0.0f;
        // The marble the rule follows, kept clear of the HUD (null: none).
        engine::GameObject* follows = nullptr;
    };
    // Another camera rule (favourite, overview) while set and giving a goal; the lead
    // marble's otherwise.
    std::function<std::optional<CameraGoal>()> cameraRule;
    // How much of the screen's height the HUD covers across the course's column, in
    // reference pixels from the bottom edge and from the top edge. The marble the camera
    // follows stays in the height between them, whatever the smoothing, so that no panel
    // is drawn over it; unset, the whole height is clear.
    static constexpr float hudGap = 12.0f;  // reference pixels kept between the marble and a panel
    struct HudBand {
        float bottom = 0.0f;
        float top = 0.0f;
    };
    std::function<HudBand()> hudBand;

    // Working state.
    bool hasCageBeenDestroyed = false;
    engine::GameObject* target = nullptr;
    std::vector<engine::GameObject*> marbles;
    float fixedX = 0.0f;
    float fixedZ = 0.0f;
    // The race marbles that carry the favourite's name.
    std::vector<engine::GameObject*> favourites;
    // The camera's half-height after the fit to the screen: the leader and favourite
    // views show that much.
    float baseHalfHeight = 0.0f;

    void onStart() override;
    void onFrame() override;

    void SpawnBalls();
    void DestroyCircleCage();
    engine::GameObject* GetLeadMarble() const;
    // Where a race marble is in the world. The marbles are made at the top of the scene,
    // where the local position is the world one: the rules that look at every marble on
    // every frame (the lead, the stop for stillness) read it without the walk up the
    // parents that worldPosition makes for any object; one put under a parent is asked
    // the long way.
    static engine::Vec3 MarblePlace(const engine::GameObject& marble) {
        return marble.parent() ? marble.worldPosition() : marble.transform().localPosition;
    }
    // How many times the fitted view the camera shows now (1 but in the overview).
    float ViewZoom() const;

    // The picture side for a template scale: scale x 200, rounded half to even.
    static int PictureSide(float scale);
    // The camera's half-height multiplier for a screen of this pixel size.
    static float CameraFit(float screenWidth, float screenHeight);

private:
    void ReleaseMarbles();
    void FollowLead();
    void KeepClearOfHud(const engine::GameObject& marble);
};

}  // namespace game
