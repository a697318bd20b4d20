#pragma once
// Every live camera and world drawable of a session (the one the calling thread runs, see
// SessionState). The UI pass of the renderer skips
// a subtree that its clipping object cuts away whole, and the world pass must still find
// the cameras and drawables such a subtree may hold: this list finds those few without a
// walk over the objects around them. Cameras and drawables add themselves when they are
// made (on an object, by GameObject::addComponent) and leave when they are destroyed.
#include <functional>

namespace engine {

class Component;

namespace worldcomponents {

void add(const Component& component);
void remove(const Component& component);
// Calls `fn` for each, in no particular order; `fn` must not make or destroy any.
void forEach(const std::function<void(const Component&)>& fn);

}  // namespace worldcomponents
}  // namespace engine
