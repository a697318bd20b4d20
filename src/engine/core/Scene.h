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
    struct TickList {
        TickList(void (Component::*tickHook)(), bool Component::*skipFlag, bool Component::*offFlag)
            : tick(tickHook), skips(skipFlag), off(offFlag) {}
        std::vector<Component*> list;
        void (Component::*tick)();
        bool Component::*skips;  // set by a component that does not use this tick
        bool Component::*off;    // set while it is out of the list for a hidden object
        // Shown again since the last loop, in no order: they go back in before the next.
        std::vector<Component*> rejoining;
        // While the loop runs: the creation order of the component ticking now, and those
        // shown during the loop that come after it, as a heap of the earliest first.
        bool running = false;
        std::uint64_t order = 0;
        std::vector<Component*> woken;
    };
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
    // The subtree of `top` may have just become active: its dormant components join the
    // pending starts again, and its started components that left a tick list for being
    // hidden go back into it.
    void wakeDormant(GameObject& top);
    // Sets one of the flags of a component waiting for its object to show (dormant_,
    // offFrameTicks_, offPhysicsTicks_), keeping the counts of its object and its ancestors.
    void setWaiting(Component& c, bool Component::*flag, bool value);
    // A component that is due to start: into the pass under way when it comes later in
    // creation order than the one starting now (the pass reaches it in turn, as it would
    // have had it been in the list all along), else into the next pass.
    void queueStart(Component& c);
    // Components that started in the last pass join the tick lists, in creation order.
    void addStartedToTickLists(const std::vector<Component*>& started);
    // A component shown again goes back into the tick list it left: into the loop under
    // way when it comes later in creation order than the one ticking now, else into the
    // list before its next loop.
    void rejoinTicks(TickList& ticks, Component& c);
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
    // The tick lists follow the registry: marked stale whenever it gains or loses a component.
    void refreshTickLists();
    // One tick loop: the tick for each component of the list that is started and active;
    // those whose skip flag the tick set leave the list, and so do those whose object is
    // hidden (until it shows).
    void runTicks(TickList& ticks);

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
    // Components whose onStart is due, in creation order (unless `unstartedUnsorted_`).
    // One whose object is hidden leaves the list (it is dormant) until the object shows: a
    // large hidden list would otherwise be asked about at every change of the hierarchy.
    std::vector<Component*> unstarted_;
    bool unstartedUnsorted_ = false;
    // While the pending starts run: the creation order of the component starting now, and
    // the woken components that come after it, as a heap of the earliest first.
    bool startsRunning_ = false;
    std::uint64_t startingOrder_ = 0;
    std::vector<Component*> wokenInPass_;
    // The started components that may use the frame or the physics tick, in creation order:
    // the registry less those not yet started, those that never tick, those that have said
    // they do not use that tick and those whose object was hidden when the loop came to them.
    TickList frameTicks_{&Component::onFrame, &Component::skipsFrame_, &Component::offFrameTicks_};
    TickList physicsTicks_{&Component::onPhysicsTick, &Component::skipsPhysicsTick_,
                           &Component::offPhysicsTicks_};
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
