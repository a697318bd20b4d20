/*
 * Places a label `offset` straight above its object, whatever the object's rotation.
 */
#include "engine/render/WorldText.h"

#include "engine/core/GameObject.h"

namespace engine {

Vec2 WorldText::anchor() const {
    const Vec3 p = gameObject().worldPosition();
    return {p.x, p.y + offset};
}

}  // namespace engine
