#pragma once
// The race's HUD: the live standings panel, the progress strip, the race clock, the
// camera button and its modes, the favourite's ring and the leader's tag. Built by the
// race scene's set-up after the race controller, so that its components tick after the
// marbles and the camera have moved; nothing of it is read by the race, and a runtime
// whose frames are never drawn (`simulate`) builds none of it.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

class BallSpawner;
class RaceRecord;

struct RaceHudRefs {
    engine::GameObject* canvas = nullptr;
    engine::GameObject* continueButton = nullptr;  // the HUD makes way for the results with it
    BallSpawner* spawner = nullptr;
    RaceRecord* record = nullptr;
    float startY = 0.0f;   // the spawn point's height
    float finishY = 0.0f;  // the finish line's
    float marbleRadius = 0.3f;
    engine::GameObject* backdrop = nullptr;
};

void BuildRaceHud(engine::Scene& scene, const RaceHudRefs& refs);

}  // namespace game
