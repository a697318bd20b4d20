#pragma once
// A reference to a scene object that knows when the object is gone: get() gives null
// once the object has been removed (from the end of the frame of its removal), or when
// the reference was never set. Components hold these for objects that another part of
// the game may remove (the start cage, the swirl centre, a label's target).
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(GameObject* object)  // NOLINT: implicit, so set-ups can assign objects
        : object_(object),
          scene_(object ? &object->scene() : nullptr),
          serial_(object ? object->serial() : 0) {}

    GameObject* get() const {
        if (!object_) return nullptr;
        return scene_->findBySerial(serial_) == object_ ? object_ : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    GameObject* operator->() const { return get(); }

private:
    GameObject* object_ = nullptr;
    Scene* scene_ = nullptr;
    std::uint64_t serial_ = 0;
};

}  // namespace engine
