#pragma once
// One loaded scene: its object tree, the registry of its components in creation order,
// its timed routines and delayed calls, and (when it has bodies) its physics world.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {

// The physics adapter plugs in here so that the core frame loop can step it without
// knowing the physics library.
class PhysicsSimulation {
public:
    virtual ~PhysicsSimulation() = default;
    // One fixed step of `dt` game seconds; events are buffered, not delivered.
    virtual void step(float dt) = 0;
    // Delivers the last step's trigger and contact events to the components.
    virtual void dispatchEvents() = 0;
    // The object is about to be removed: its bodies leave the world.
    virtual void objectRemoved(GameObject& object) = 0;
};

// A template (prefab builder): builds a fresh object tree under `parent` (null: a root)
// and returns its top object. "Copying the template" calls it.
using Template = std::function<GameObject&(Scene& scene, GameObject* parent)>;

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    // A new object, last child of `parent` (null: last root).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Builds a copy of the template; its components get onCreate once the copy is whole.
    GameObject& instantiate(const Template& t, GameObject* parent = nullptr);
    // Marks the object (and its subtree) for removal at the end of the frame.
    void destroy(GameObject& object);

    // Objects built inside a build scope get onCreate when the outermost scope ends.
    class BuildScope {
    public:
        explicit BuildScope(Scene& scene);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Scene& scene_;
    };

    std::size_t rootCount() const { return roots_.size(); }
    GameObject& root(std::size_t i) const { return *roots_.at(i); }
    std::vector<GameObject*> roots() const;
    // Every object, depth-first in hierarchy order.
    std::vector<GameObject*> hierarchy() const;
    // The objects that are active in the hierarchy and not being removed, in hierarchy
    // order. A hidden or removed object's subtree is skipped whole, so a large hidden
    // list costs nothing to the passes that only look at what is shown.
    std::vector<GameObject*> activeHierarchy() const;

    // Tag look-ups over active objects, in creation order.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // The first active object named `name` in hierarchy order. `name` may be a path
    // suffix "a/b" (an object b whose parent is a).
    GameObject* findActive(std::string_view name) const;

    PhysicsSimulation* physics() const { return physics_.get(); }
    void setPhysics(std::unique_ptr<PhysicsSimulation> physics);

    // ---- frame loop (the Runtime calls these in the order of a frame) ----
    void runPendingStarts();
    void runPhysicsTicks();  // onPhysicsTick for every active component
    void runFrameTicks();
    void runRoutinesAndCalls();
    void destroyPending();  // end of frame
    // Calls `fn` for every active, enabled, started component that ticks, in creation order.
    void forEachActive(const std::function<void(Component&)>& fn);

    // ---- used by Component and the scene change ----
    void addRoutine(Component& owner, Routine routine);
    void stopRoutines(Component& owner);
    void addDelayedCall(Component& owner, std::string name, double dueTime);
    std::size_t routineCount() const;
    // Moves every root marked to survive (with its subtree, components, routines and
    // delayed calls) into `next`, keeping their order.
    void moveSurvivorsTo(Scene& next);
    // Removes every object now (the scene is being unloaded).
    void unload();

private:
    friend class GameObject;
    friend class Component;
    struct RoutineEntry {
        Component* owner;
        Routine::Handle handle;
        bool cancelled = false;
    };
    struct DelayedCall {
        Component* owner;
        std::string name;
        double due;
    };

    std::uint64_t nextSerial();
    void registerComponent(Component& c);
    void registerTree(GameObject& object);
    void flushCreates();
    void finishObject(GameObject& object);  // onDestroy, routines and registry entries
    void resumeAt(std::size_t index);
    void endRoutine(std::size_t index);
    void compactRegistries();
    // The tick lists follow the registry: marked stale whenever it gains or loses a component.
    void refreshTickLists();
    // One tick loop: `tick` for each component of `list` that is started and active;
    // those whose `skips` flag the tick set leave the list.
    void runTicks(std::vector<Component*>& list, void (Component::*tick)(), bool Component::*skips);

    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<GameObject*> objects_;    // creation order; null once removed
    std::vector<Component*> components_;  // creation order; null once removed
    std::vector<Component*> unstarted_;   // creation order; components whose onStart is due
    // The components that may use the frame or the physics tick, in creation order: the
    // registry less those that never tick or have said they do not use that tick.
    std::vector<Component*> frameTicking_;
    std::vector<Component*> physicsTicking_;
    bool tickListsStale_ = true;
    std::vector<Component*> pendingCreate_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<RoutineEntry> routines_;
    std::vector<DelayedCall> calls_;
    std::unique_ptr<PhysicsSimulation> physics_;
    Routine::Handle running_;
    int buildDepth_ = 0;
    bool unloading_ = false;
    // Grows with every change of an object's active flag, removal mark or parent (see
    // GameObject::refreshState).
    std::uint64_t hierarchyVersion_ = 1;
    // The pending starts need a new look only when a component joined them, was created
    // or enabled, or the hierarchy changed since the last look: a large hidden list
    // would otherwise be asked about every frame.
    bool startsDue_ = true;
    std::uint64_t startsLookedAt_ = 0;  // the hierarchy version of the last look
};

}  // namespace engine
