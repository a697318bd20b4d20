#pragma once
// An orthographic 2D camera: it shows `orthographicHalfHeight` world units above and
// below its object's position (world units, y up) on the 9:16 screen. Screen positions
// are in reference pixels (1080 x 1920, y down), as the UI uses.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Component {
public:
    Camera();
    ~Camera() override;
    float orthographicHalfHeight = 5.0f;
    // A shift of the view off the object's position, in world units: a close-up that looks
    // elsewhere for a moment while the object stays where the rule that moves it puts it.
    Vec2 viewOffset{0.0f, 0.0f};

    // The centre of the view: the object's world position, shifted by viewOffset.
    Vec2 position() const;
    // Width over height of the view (the reference screen's 9:16).
    float aspect() const;
    // Half the visible width in world units.
    float halfWidth() const { return orthographicHalfHeight * aspect(); }
    // Reference pixels per world unit.
    float pixelsPerUnit() const;

    Vec2 worldToScreen(Vec2 world) const;
    Vec2 screenToWorld(Vec2 screen) const;
};

}  // namespace engine
