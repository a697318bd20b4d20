#include "engine/ui/ModalLayer.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SessionState.h"

namespace engine {
namespace {

// The live layers of a session (its scenes live on its thread). A handful at most exist,
// so the question "which holds the input" costs a look at each instead of a walk of the
// scene at every press and key.
struct LiveModalLayers {
    std::vector<ModalLayer*> layers;
};

std::vector<ModalLayer*>& liveLayers() {
    return SessionState::current().local<LiveModalLayers>().layers;
}

// The sibling indices from the root down to `object`: comparing two of them orders the
// objects as the hierarchy (and the drawing) does.
std::vector<std::size_t> hierarchyPlace(const GameObject& object) {
    std::vector<std::size_t> place;
    for (const GameObject* o = &object; o; o = o->parent()) place.push_back(o->siblingIndex());
    std::reverse(place.begin(), place.end());
    return place;
}

}  // namespace

ModalLayer::ModalLayer() : live_(&liveLayers()) {
    live_->push_back(this);
}

ModalLayer::~ModalLayer() {
    auto& layers = *live_;
    layers.erase(std::remove(layers.begin(), layers.end(), this), layers.end());
}

ModalLayer* ModalLayer::topmost(const Scene& scene) {
    ModalLayer* top = nullptr;
    std::vector<std::size_t> topPlace;
    for (ModalLayer* layer : liveLayers()) {
        if (!layer->isActiveAndEnabled() || &layer->scene() != &scene) continue;
        std::vector<std::size_t> place = hierarchyPlace(layer->gameObject());
        if (!top || place > topPlace) {
            top = layer;
            topPlace = std::move(place);
        }
    }
    return top;
}

bool ModalLayer::reaches(const Scene& scene, const GameObject* object) {
    if (!object) return false;
    const ModalLayer* top = topmost(scene);
    return !top || top->contains(object);
}

bool ModalLayer::contains(const GameObject* object) const {
    for (const GameObject* o = object; o; o = o->parent())
        if (o == &gameObject()) return true;
    return false;
}

}  // namespace engine
