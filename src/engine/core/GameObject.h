#pragma once
// A scene object: name, tag, physics layer, its own active flag, ordered children, a
// transform and components. The scene owns its root objects; an object owns its
// children and its components. Objects belong to the main thread: even the questions
// that change nothing (getComponent, activeInHierarchy) remember their answers.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Scene;

// The tag of an object that has not been given one.
inline constexpr std::string_view kUntagged = "Untagged";

class GameObject {
public:
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return active_; }
    void setActive(bool active);
    // Active itself and every parent active.
    bool activeInHierarchy() const;

    // Removal is marked now and carried out at the end of the frame.
    bool isPendingDestroy() const { return pendingDestroy_; }
    // True when this object or one of its parents is marked for removal.
    bool isBeingDestroyed() const;
    // Active in the hierarchy and not being destroyed (one look at the remembered answers).
    bool shownAndAlive() const;

    // Handing out the transform to be changed counts as a change of it (see
    // transformVersion), whether or not the caller then writes; so the reference is for
    // the change at hand, never kept across frames (or a routine's waits) to write later.
    Transform& transform() {
        ++transformVersion_;
        return transform_;
    }
    const Transform& transform() const { return transform_; }
    // Grows whenever this object's transform may have changed (every non-const access to
    // it, setWorldPosition) and when the object moves to another parent. The physics world
    // compares these of an object and its parents instead of working out its world place
    // again on every step: most bodies do not move between two steps but for what the
    // world itself wrote.
    std::uint64_t transformVersion() const { return transformVersion_; }
    // World position: local positions (scaled, rotated) summed up the parent chain.
    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 p);

    GameObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject& child(std::size_t index) const { return *children_.at(index); }
    std::vector<GameObject*> children() const;
    // The first direct child with this name, or null.
    GameObject* findChild(std::string_view name) const;
    // Changes whenever a child is added, removed, moved, shown, hidden or marked for
    // removal, so that a layout of the children can keep its work until it changes.
    std::uint64_t childrenVersion() const { return childrenVersion_; }
    // Index among its parent's children (or among the scene's roots).
    std::size_t siblingIndex() const;
    // Moves this object under `parent` (null: to the roots), as the last child.
    void setParent(GameObject* parent);
    void setAsLastSibling();
    // Path of names from the root, joined by '/'.
    std::string path() const;

    Scene& scene() const { return *scene_; }
    std::uint64_t serial() const { return serial_; }
    // Lives exactly as long as the object: a weak reference to it tells whether the object
    // still exists (see ObjectRef).
    std::weak_ptr<const void> lifeToken() const { return life_; }

    // Objects marked so move to the next scene instead of being removed with this one.
    void markSurvivesSceneChanges();
    bool survivesSceneChanges() const { return survives_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "addComponent needs a Component type");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }

    // The first live component of type T (or derived from it). An object remembers the
    // answer for each T until its components change, so the look-ups that every frame
    // makes of every object cost a short scan instead of a cast of each component.
    template <class T>
    T* getComponent() const {
        const void* key = &componentKey<T>;
        for (std::size_t i = 0; i < nearLookups_; ++i)
            if (lookups_[i].key == key) return static_cast<T*>(lookups_[i].found);
        for (const Lookup& l : moreLookups_)
            if (l.key == key) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) {
                found = t;
                break;
            }
        remember({key, const_cast<void*>(static_cast<const void*>(found))});
        return found;
    }

    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }

    // Depth-first, this object first.
    template <class T>
    T* getComponentInChildren() const {
        if (T* t = getComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->getComponentInChildren<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component is added or removed, so that a list kept elsewhere of
    // some of the components (by their place in components()) knows when to be made anew:
    // the count alone could stay the same across a removal and an addition.
    std::uint64_t componentsVersion() const { return componentsVersion_; }
    // Changes with componentsVersion and whenever one of its components goes quiet on a
    // physics hook or listens again (Component::listenForStays): the version of a list
    // kept elsewhere of the components that handle each hook.
    std::uint64_t hooksVersion() const { return hooksVersion_; }

private:
    friend class Scene;
    friend class TickSchedule;
    friend class Component;
    // One address per component type: the key of the remembered look-ups.
    template <class T>
    static inline char componentKey = 0;
    struct Lookup {
        const void* key;
        void* found;  // a T*, or null
    };

    GameObject(Scene& scene, std::string name, std::uint64_t serial);
    void attach(std::unique_ptr<Component> component);
    std::vector<std::unique_ptr<GameObject>>& siblings();
    void childrenChanged() { ++childrenVersion_; }
    // A component was added or removed: the remembered look-ups no longer hold.
    void componentsChanged() {
        ++componentsVersion_;
        hooksChanged();
        nearLookups_ = 0;
        moreLookups_.clear();
    }
    void hooksChanged();
    void remember(const Lookup& lookup) const {
        if (nearLookups_ < lookups_.size())
            lookups_[nearLookups_++] = lookup;
        else
            moreLookups_.push_back(lookup);
    }
    // Works out activeInHierarchy and isBeingDestroyed again when the scene's hierarchy
    // has changed since they were last worked out.
    void refreshState() const;
    // This object's active flag, removal mark or parent changed.
    void hierarchyChanged();

    Scene* scene_;
    std::string name_;
    std::string tag_{kUntagged};
    bool tagged_ = false;
    // Dormant components (see TickSchedule.h) of this object and everything under it,
    // so that showing a large subtree wakes only the paths that lead to them.
    std::size_t dormantBelow_ = 0;  // listed in the scene's tagged objects (it has had a tag of its own)
    int layer_ = 0;
    bool active_ = true;
    bool pendingDestroy_ = false;
    bool finished_ = false;  // removed: its components have had onDestroy; freed at the end of the removal
    bool survives_ = false;
    std::uint64_t serial_;
    std::shared_ptr<const void> life_ = std::make_shared<char>(0);
    Transform transform_;
    std::uint64_t transformVersion_ = 0;
    GameObject* parent_ = nullptr;
    std::uint64_t childrenVersion_ = 1;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t componentsVersion_ = 1;
    std::uint64_t hooksVersion_ = 1;
    // The first look-ups live in the object itself, so that the passes over every object
    // of a frame find them without another trip to memory.
    mutable std::array<Lookup, 8> lookups_{};
    mutable std::size_t nearLookups_ = 0;
    mutable std::vector<Lookup> moreLookups_;
    // The scene's hierarchy version at which the two flags below were worked out (0:
    // never): every change of an active flag, a removal mark or a parent makes a new
    // version, so each object walks up to its parent's remembered flags at most once per
    // change instead of to the root on every question.
    mutable std::uint64_t stateVersion_ = 0;
    mutable bool activeInHierarchy_ = false;
    mutable bool beingDestroyed_ = false;
};

}  // namespace engine
