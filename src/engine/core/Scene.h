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
#include "engine/core/TickSchedule.h"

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

    // Tag look-ups over active objects, in creation order.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // The first active object named `name` in hierarchy order. `name` may be a path
    // suffix "a/b" (an object b whose parent is a).
    GameObject* findActive(std::string_view name) const;

    // Grows whenever an object's active flag, removal mark or parent changes: while it stays
    // the same, so does every object's activeInHierarchy.
    std::uint64_t hierarchyVersion() const { return schedule_.hierarchyVersion(); }
    // Grows whenever one of its objects' hooksVersion changes and whenever objects come in
    // from another scene or leave for one: while it stays the same, every list of the
    // components that handle a physics hook on its objects still holds.
    std::uint64_t hooksVersion() const { return hooksVersion_; }

    PhysicsSimulation* physics() const { return physics_.get(); }
    void setPhysics(std::unique_ptr<PhysicsSimulation> physics);

    // Starts now, in creation order, the components of `top` and the objects below it that
    // are due to start (created, not started, active and enabled), instead of in the next
    // frame's pending starts. For a component that builds objects in its own start which must
    // be started before the frame's physics step (objects made in a start otherwise start in
    // the next frame, after a physics step that already has their bodies).
    void startNow(GameObject& top);

    // ---- frame loop (the Runtime calls these in the order of a frame) ----
    void runPendingStarts();
    void runPhysicsTicks();  // onPhysicsTick for every active component
    void runFrameTicks();
    void runRoutinesAndCalls();
    void destroyPending();  // end of frame
    // Calls `fn` for every active, enabled, started component that ticks, in creation order:
    // the plain walk that each tick loop must equal.
    void forEachActive(const std::function<void(Component&)>& fn);
    // The plain walk that runPendingStarts must equal (see TickSchedule::runStartsPlainly).
    void runPendingStartsPlainly() { schedule_.runStartsPlainly(); }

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
    // `object` has been given a tag: it joins the tagged objects, in creation order.
    void listTagged(GameObject& object);
    // Takes the objects and components removed in this batch out of the registries, each
    // found by its place in creation order.
    void forgetRemoved();
    void registerComponent(Component& c);
    void registerTree(GameObject& object);
    void flushCreates();
    void finishObject(GameObject& object);  // onDestroy, routines and registry entries
    void resumeAt(std::size_t index);
    void endRoutine(std::size_t index);
    void compactRegistries();

    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<GameObject*> objects_;  // creation order; null once removed
    // The objects that have a tag of their own, in creation order: tag look-ups walk only
    // these (a screen of many untagged tiles would otherwise be walked on every click).
    std::vector<GameObject*> tagged_;
    // Removed in the batch under way, until forgetRemoved.
    std::vector<GameObject*> removedObjects_;
    std::vector<Component*> removedComponents_;
    std::vector<Component*> components_;  // creation order; null once removed
    // Which components start and tick, and when.
    TickSchedule schedule_{components_};
    std::vector<Component*> pendingCreate_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<RoutineEntry> routines_;
    // Whether an entry of routines_ lost its handle since they were last compacted: most
    // frames end none, and then the frame's pass leaves the list as it is.
    bool routinesEnded_ = false;
    std::vector<DelayedCall> calls_;
    std::unique_ptr<PhysicsSimulation> physics_;
    Routine::Handle running_;
    int buildDepth_ = 0;
    bool unloading_ = false;
    std::uint64_t hooksVersion_ = 1;
};

}  // namespace engine
