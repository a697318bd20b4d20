#pragma once
// What a contact event tells a component: its own collider, the collider it touches and,
// for contacts between solid colliders, where they touch.
#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class GameObject;

struct Contact2D {
    Collider2D* collider = nullptr;       // this object's collider
    Collider2D* otherCollider = nullptr;  // the collider it touches
    Vec2 point;                           // a world point of the contact (0, 0 when unknown)
    Vec2 normal;                          // world normal from this collider towards the other

    GameObject& otherObject() const;
};

}  // namespace engine
