#include "game/race/FloatingText.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace game {

void FloatingText::onFrame() {
    engine::GameObject* t = target.get();
    if (!t) return;
    engine::Vec3 p = t->worldPosition();
    gameObject().setWorldPosition({p.x + offset.x, p.y + offset.y, p.z + offset.z});
    // Looking along the camera's forward with its up as up: in the plane of the view that
    // is the camera's own turn about z, whatever the parents' turn.
    float cameraTurn = 0.0f;
    if (mainCamera)
        for (const engine::GameObject* o = &mainCamera->gameObject(); o; o = o->parent())
            cameraTurn += o->transform().rotation;
    float parentTurn = 0.0f;
    for (const engine::GameObject* o = gameObject().parent(); o; o = o->parent())
        parentTurn += o->transform().rotation;
    gameObject().transform().rotation = cameraTurn - parentTurn;
}

}  // namespace game
