#pragma once
// The scene as JSON for tests outside the code:
// {"scene", "buildIndex", "timeScale", "gameTime", "objects": [...]}, one entry per object
// in hierarchy order with path, name, tag, layer, active flags, position and, where the
// object has them, text, tint, sprite, slider value, audio volume and pitch, body
// gravity scale and velocity.
#include <string>

namespace engine {

class Scene;

std::string dumpScene(const Scene& scene);

}  // namespace engine
