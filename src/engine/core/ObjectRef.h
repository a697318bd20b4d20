#pragma once
// A reference to a scene object that knows when the object is gone: get() gives null
// once the object has been removed (from the end of the frame of its removal), or when
// the reference was never set. Components hold these for objects that another part of
// the game may remove (the start cage, the swirl centre, a label's target).
#include <memory>

#include "engine/core/GameObject.h"

namespace engine {

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(GameObject* object)  // NOLINT: implicit, so set-ups can assign objects
        : object_(object), life_(object ? object->lifeToken() : std::weak_ptr<const void>()) {}

    GameObject* get() const { return object_ && !life_.expired() ? object_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    GameObject* operator->() const { return get(); }

private:
    GameObject* object_ = nullptr;
    std::weak_ptr<const void> life_;
};

}  // namespace engine
