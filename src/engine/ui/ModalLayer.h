#pragma once
// Something that lies over a screen and must be answered before the screen can be used
// again: a dialog, a picker, an offer. While a ModalLayer's object is shown, presses, the
// wheel, text and keys reach only that object and what lies below it in the hierarchy,
// never the screen beneath; Escape (the phone's back button) calls its onBack instead of
// going back one screen. Of several shown, the one latest in hierarchy order holds the
// input: it is drawn last, so it is the one on top.
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class GameObject;
class Scene;

class ModalLayer : public Component {
public:
    ModalLayer();
    ~ModalLayer() override;

    // Escape while this layer holds the input; empty: Escape does nothing.
    std::function<void()> onBack;

    // The shown, enabled layer of `scene` that holds the input, or null when none does.
    static ModalLayer* topmost(const Scene& scene);
    // Whether input to `object` may pass: no layer of its scene holds the input, or the
    // object lies inside the one that does. Null never passes.
    static bool reaches(const Scene& scene, const GameObject* object);
    // Whether `object` is this layer's object or lies below it.
    bool contains(const GameObject* object) const;

private:
    std::vector<ModalLayer*>* live_;  // the live layers of the session it was made in
};

}  // namespace engine
