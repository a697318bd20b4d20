/*
 * Converts between world units (y up) and reference pixels (y down) around the centre of the view,
 * and registers the camera with worldcomponents for exactly as long as it lives.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/WorldComponents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Camera::Camera() {
    worldcomponents::add(*this);
}

Camera::~Camera() {
    worldcomponents::remove(*this);
}

Vec2 Camera::position() const {
    const Vec3 p = gameObject().worldPosition();
    return {p.x + viewOffset.x, p.y + viewOffset.y};
}

float Camera::aspect() const {
    return kReferenceWidth / kReferenceHeight;
}

// One scale serves both axes: at the default half height of 5, 1920 * 0.5 / 5 gives 192 pixels per
// unit.
float Camera::pixelsPerUnit() const {
    // A zero or negative height would divide by zero; the smallest view still draws.
    return kReferenceHeight * 0.5f / std::max(orthographicHalfHeight, 1e-4f);
}

Vec2 Camera::worldToScreen(Vec2 world) const {
    const Vec2 c = position();
    const float ppu = pixelsPerUnit();
    // World y grows up and screen y down, hence the minus; screenToWorld inverts this, so change
    // both together.
    return {kReferenceWidth * 0.5f + (world.x - c.x) * ppu, kReferenceHeight * 0.5f - (world.y - c.y) * ppu};
}

Vec2 Camera::screenToWorld(Vec2 screen) const {
    const Vec2 c = position();
    const float ppu = pixelsPerUnit();
    return {c.x + (screen.x - kReferenceWidth * 0.5f) / ppu,
            c.y - (screen.y - kReferenceHeight * 0.5f) / ppu};
}

}  // namespace engine
