#pragma once
// Builds the confirmation dialog of a screen: a dimmed cover over `parent` with a card
// holding the question and its two buttons, hidden until asked. Build it after everything
// else under `parent`, so that it is drawn above it.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

class ConfirmDialog;

ConfirmDialog& BuildConfirmDialog(engine::Scene& scene, engine::GameObject& parent);

}  // namespace game
