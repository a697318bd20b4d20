/*
 * Keeps the object tree: who owns whom, where each object stands in the world, and whether it is
 * shown or on its way out. Answers about the hierarchy are remembered per object and checked
 * against one version number in the scene's schedule, so a change of an active flag or parent only
 * raises that number and each object catches up when next asked. Moving an object hands its owning
 * pointer from one sibling list to another, and the version counters tell other code when its own
 * kept results are stale.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name, std::uint64_t serial)
    : scene_(&scene), name_(std::move(name)), serial_(serial) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string tag) {
    tag_ = std::move(tag);
    // Setting the tag back to kUntagged does not take the object off the scene's list here.
    if (!tagged_ && tag_ != kUntagged) scene_->listTagged(*this);
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer >= 32) {
        log::error("setLayer: physics layers are 0..31, not " + std::to_string(layer) + "; " + name_ +
                   " keeps layer " + std::to_string(layer_));
        return;
    }
    layer_ = layer;
}

void GameObject::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    // The new version comes before the schedule is told, so that questions asked during those
    // calls are worked out from the new flag.
    hierarchyChanged();
    if (parent_) parent_->childrenChanged();
    if (active) {
        scene_->schedule_.activated(*this);
        scene_->schedule_.shown(*this);
    }
}

void GameObject::hierarchyChanged() {
    scene_->schedule_.hierarchyChanged();
}

// Brings the parent up to date first, then combines its answers with this object's own flags. An
// active child under a hidden grandparent thus gets false through its parent, and further
// questions return at the version test until the next change.
void GameObject::refreshState() const {
    const std::uint64_t version = scene_->schedule_.hierarchyVersion();
    if (stateVersion_ == version) return;
    if (parent_) {
        parent_->refreshState();
        activeInHierarchy_ = active_ && parent_->activeInHierarchy_;
        beingDestroyed_ = pendingDestroy_ || parent_->beingDestroyed_;
    } else {
        activeInHierarchy_ = active_;
        beingDestroyed_ = pendingDestroy_;
    }
    stateVersion_ = version;
}

bool GameObject::activeInHierarchy() const {
    refreshState();
    return activeInHierarchy_;
}

bool GameObject::isBeingDestroyed() const {
    refreshState();
    return beingDestroyed_;
}

bool GameObject::shownAndAlive() const {
    refreshState();
    return activeInHierarchy_ && !beingDestroyed_;
}

// Climbs from the object to the root, applying each parent's scale, then rotation, then position.
// A local (1, 0) under a parent at (10, 5) with scale 2 and rotation 90 becomes (2, 0), turns to
// (0, 2) and ends at (10, 7). Depth is only added, never scaled.
Vec3 GameObject::worldPosition() const {
    Vec3 p = transform_.localPosition;
    for (const GameObject* o = parent_; o; o = o->parent_) {
        const Transform& t = o->transform_;
        float sx = p.x * t.localScale.x, sy = p.y * t.localScale.y;
        if (t.rotation == 0.0f) {  // most parents do not turn: no trigonometry
            p = {t.localPosition.x + sx, t.localPosition.y + sy, t.localPosition.z + p.z};
            continue;
        }
        float rad = t.rotation * std::numbers::pi_v<float> / 180.0f;
        float c = std::cos(rad), s = std::sin(rad);
        p = {t.localPosition.x + sx * c - sy * s, t.localPosition.y + sx * s + sy * c,
             t.localPosition.z + p.z};
    }
    return p;
}

void GameObject::setWorldPosition(Vec3 p) {
    ++transformVersion_;
    if (!parent_) {
        transform_.localPosition = p;
        return;
    }
    // Undo the parent's placement: inverse rotation, then inverse scale.
    Vec3 origin = parent_->worldPosition();
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};
    for (const GameObject* o = parent_; o; o = o->parent_) {
        rotation += o->transform_.rotation;
        scale.x *= o->transform_.localScale.x;
        scale.y *= o->transform_.localScale.y;
    }
    float dx = p.x - origin.x, dy = p.y - origin.y;
    float c = 1.0f, s = 0.0f;
    if (rotation != 0.0f) {
        float rad = -rotation * std::numbers::pi_v<float> / 180.0f;
        c = std::cos(rad);
        s = std::sin(rad);
    }
    float lx = dx * c - dy * s, ly = dx * s + dy * c;
    // For world (10, 7) under a parent at (10, 5) with scale 2 and rotation 90, the offset (0, 2)
    // turns back to (2, 0) and divides to (1, 0). An axis scaled to 0 cannot be undone, so its
    // local coordinate becomes 0.
    transform_.localPosition = {scale.x != 0 ? lx / scale.x : 0.0f, scale.y != 0 ? ly / scale.y : 0.0f,
                                p.z - origin.z};
}

// Returns a separate list of non-owning pointers, so a caller can move children to other parents
// while looping over it.
std::vector<GameObject*> GameObject::children() const {
    std::vector<GameObject*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// The list that owns this object. It depends on the current parent, so setParent calls it once
// before changing the parent and once after.
std::vector<std::unique_ptr<GameObject>>& GameObject::siblings() {
    return parent_ ? parent_->children_ : scene_->roots_;
}

std::size_t GameObject::siblingIndex() const {
    auto& list = const_cast<GameObject*>(this)->siblings();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void GameObject::setParent(GameObject* parent) {
    // Climbs from the new parent to its root; meeting this object on the way means the move would
    // close a loop.
    for (const GameObject* p = parent; p; p = p->parent_)
        if (p == this) {
            log::error("setParent: " + name_ +
                       " cannot become a child of itself or of its own children; it stays where it is");
            return;
        }
    if (parent && &parent->scene() != scene_) {
        log::error("setParent: the new parent of " + name_ +
                   " belongs to another scene; it stays where it is");
        return;
    }
    // Only a subtree that was hidden can start showing by the move.
    const bool wasShown = activeInHierarchy() && !isBeingDestroyed();
    auto& from = siblings();
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& u) { return u.get() == this; });
    assert(it != from.end());
    // Taken out before the erase, which would otherwise destroy the object and everything under
    // it.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    // Each ancestor counts the dormant components below it. With 3 in this subtree, the old
    // ancestors lose 3 and the new ones gain 3, so an ancestor common to both ends unchanged.
    for (GameObject* p = parent_; p && dormantBelow_ > 0; p = p->parent_) p->dormantBelow_ -= dormantBelow_;
    for (GameObject* p = parent; p && dormantBelow_ > 0; p = p->parent_) p->dormantBelow_ += dormantBelow_;
    if (parent_) parent_->childrenChanged();
    parent_ = parent;
    ++transformVersion_;  // its place in the world now follows other parents
    hierarchyChanged();
    if (parent_) parent_->childrenChanged();
    siblings().push_back(std::move(self));
    if (!wasShown) scene_->schedule_.shown(*this);
}

void GameObject::setAsLastSibling() {
    // Moving to the same parent takes the object out of the list and appends it again.
    setParent(parent_);
}

// A Handle in a Door under the root Level gives Level/Door/Handle.
std::string GameObject::path() const {
    std::string out = name_;
    for (const GameObject* o = parent_; o; o = o->parent_) out = o->name_ + "/" + out;
    return out;
}

void GameObject::markSurvivesSceneChanges() {
    // Only whole trees move between scenes, so the mark goes on the root.
    GameObject* root = this;
    while (root->parent_) root = root->parent_;
    root->survives_ = true;
}

void GameObject::hooksChanged() {
    ++hooksVersion_;
    ++scene_->hooksVersion_;
}

void GameObject::attach(std::unique_ptr<Component> component) {
    // The owner is set and the remembered look-ups are dropped before the scene learns of the
    // component, so from then on it can reach its object and getComponent can find it.
    component->owner_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    componentsChanged();
    scene_->registerComponent(ref);
}

}  // namespace engine
