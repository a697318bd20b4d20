#pragma once
// The scene as JSON for tests outside the code:
// {"scene", "buildIndex", "timeScale", "gameTime", "objects": [...]}, one entry per object
// in hierarchy order with path, name, tag, layer, active flags, position and, where the
// object has them, text, tint, sprite, slider value, audio volume and pitch, body
// gravity scale and velocity.
//
// At its top it also says whether an ad covers the screen (`adShowing`); each text gets its
// height on screen in window pixels (`screenPx`) when a measure is given.
#include <functional>
#include <optional>
#include <string>

namespace engine {

class GameObject;
class Scene;

struct DumpView {
    bool adShowing = false;
    // The height on screen of the text an object shows (nothing: no text, or unknown).
    std::function<std::optional<float>(const GameObject&)> screenPx;
};

std::string dumpScene(const Scene& scene, const DumpView& view = {});

}  // namespace engine
