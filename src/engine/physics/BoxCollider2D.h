#pragma once
// A rectangle of `size` centred on the object's position plus the collider's offset.
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
public:
    Vec2 size() const { return size_; }
    void setSize(Vec2 size);
    ColliderShape shape() const override;

private:
    Vec2 size_{1.0f, 1.0f};
};

}  // namespace engine
