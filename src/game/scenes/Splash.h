#pragma once
// The start-up scene's look: a full-screen UI root "splash" with the backdrop, the game
// title "Marble Race", a row of decorative marbles and a "loadingText" label animated
// by a DotsScript.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

engine::GameObject& BuildSplash(engine::Scene& scene);

}  // namespace game
