#pragma once
// A scene object: name, tag, physics layer, its own active flag, ordered children, a
// transform and components. The scene owns its root objects; an object owns its
// children and its components.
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

class GameObject {
public:
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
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

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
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

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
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

private:
    friend class Scene;
    GameObject(Scene& scene, std::string name, std::uint64_t serial);
    void attach(std::unique_ptr<Component> component);
    std::vector<std::unique_ptr<GameObject>>& siblings();
    void childrenChanged() { ++childrenVersion_; }

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool pendingDestroy_ = false;
    bool survives_ = false;
    std::uint64_t serial_;
    std::shared_ptr<const void> life_ = std::make_shared<char>(0);
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::uint64_t childrenVersion_ = 1;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
