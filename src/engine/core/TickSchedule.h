#pragma once
// Which of a scene's components start and tick, and when: the onStart pass and the two
// tick loops (onPhysicsTick, onFrame). What they must do is plain: walk the scene's
// components in creation order and start (or tick) each one that is due at its turn,
// as runStartsPlainly and Scene::forEachActive do. Walking every component every frame
// is what a screen of many tiles, most of them hidden, cannot afford, so the schedule
// keeps lists of the few that may be due, and these shortcuts must change nothing:
//
//  - pending starts (`unstarted_`): the components not yet started whose object was
//    shown when last looked at. One whose object is hidden is *dormant*: out of the list,
//    flagged on the component (dormant_) and counted on its object and every ancestor
//    (GameObject::dormantBelow_), so that showing a subtree walks only the paths that
//    lead to dormant components. The pass is skipped entirely unless a component joined,
//    was created or enabled, or the hierarchy changed (`startsDue_`, `hierarchyVersion_`,
//    which also keys the objects' cached activeInHierarchy).
//  - tick lists (`TickList::list`), one per tick: the started components that may use
//    it, in creation order, less those that never tick (Component::ticks), those whose
//    tick said it does not use it (the base hooks set skipsFrame_ / skipsPhysicsTick_)
//    and those whose object was hidden when the loop came to them (offFrameTicks_ /
//    offPhysicsTicks_, counted like the dormant ones). Rebuilt from the registry when
//    stale (components moved in from another scene), else kept in step.
//  - rejoining (`TickList::rejoining`): components shown again since their list's last
//    loop, merged back into their places before the next loop.
//  - stopped frame ticks: a component that stopped its frame ticks (stopFrameTicks) is out
//    of the list (flagged stoppedFrameTicks_) until it resumes them; one may wait so for an
//    object to be shown (`showWatches_`), and the object's setActive(true) resumes it.
//  - woken heaps (`wokenInPass_`, `TickList::woken`): components shown (or, for the
//    starts, made due) while a pass or loop is under way that come later in creation
//    order than the one running now: the plain walk would reach them in their turn, so
//    the pass takes them from a heap of the earliest first, in their turn.
//
// tests/engine/core/TickSchedule_test.cpp runs random sequences of changes against the
// plain walks and compares every start and tick.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class GameObject;

class TickSchedule {
public:
    // `registry`: the scene's components in creation order (null once removed).
    explicit TickSchedule(const std::vector<Component*>& registry) : registry_(registry) {}

    // ---- what the scene tells the schedule ----
    // A new component of the scene: it waits to start.
    void added(Component& c);
    // A component was created or enabled: the starts are looked at again.
    void startsMayBeDue() { startsDue_ = true; }
    // An object's active flag, removal mark or parent changed.
    void hierarchyChanged() { ++hierarchyVersion_; }
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    // The subtree of `top` may have just become shown: its dormant components wait to
    // start again, and its started components that left a tick list go back into it.
    void shown(GameObject& top);
    // `object`'s own active flag was just set: the components waiting for it resume their
    // frame ticks.
    void activated(const GameObject& object) {
        if (!showWatches_.empty()) wakeWatchers(object);
    }
    // `c` wants its frame ticks back (Component::resumeFrameTicks).
    void resumeFrameTicks(Component& c);
    // `c` has stopped its frame ticks until `object`'s own active flag is next set.
    void resumeFrameTicksWhenShown(Component& c, const GameObject& object);
    // A component is being removed: it no longer waits for its object to show.
    void removed(Component& c);
    // The components removed in this batch (in creation order) leave the lists.
    void forget(const std::vector<Component*>& removed);
    // Every list drops its removed components and gaps.
    void compact();
    // `object`'s components came from another scene (its tree is registered object by
    // object); the tick lists are rebuilt from the registry.
    void movedIn(GameObject& object);
    // `c` leaves for another scene.
    void movedOut(Component& c);
    void clear();

    // Starts now, in creation order, those of `due` that are created, not started, active and
    // enabled (Scene::startNow); they join the tick lists, and a pending start passes over them.
    void startNow(std::vector<Component*> due);

    // ---- the frame loop ----
    void runStarts();
    void runPhysicsTicks();
    void runFrameTicks();
    // The starts the schedule must equal: every component of the registry as it is now,
    // in creation order, started at its turn when it is created, not started and active
    // and enabled (tests hold runStarts against it).
    void runStartsPlainly();

private:
    struct TickList {
        TickList(bool Component::*skipFlag, bool Component::*offFlag) : skips(skipFlag), off(offFlag) {}
        std::vector<Component*> list;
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

    // Sets one of the flags of a component waiting for its object to show (dormant_,
    // offFrameTicks_, offPhysicsTicks_), keeping the counts of its object and its ancestors.
    static void setWaiting(Component& c, bool Component::*flag, bool value);
    // A component that is due to start: into the pass under way when it comes later in
    // creation order than the one starting now (the pass reaches it in turn, as it would
    // have had it been in the list all along), else into the next pass.
    void queueStart(Component& c);
    // Components that started in the last pass join the tick lists, in creation order.
    void addStartedToTickLists(const std::vector<Component*>& started);
    // A component shown again goes back into the tick list it left: into the loop under
    // way when it comes later in creation order than the one ticking now, else into the
    // list before its next loop.
    static void rejoinTicks(TickList& ticks, Component& c);
    void wakeWatchers(const GameObject& object);
    // The tick lists follow the registry: marked stale whenever it gains components from
    // another scene.
    void refreshTickLists();
    // One tick loop: the tick for each component of the list that is started and active;
    // those whose skip flag the tick set leave the list, and so do those whose object is
    // hidden (until it shows). `frame`: the frame ticks, else the physics ticks.
    template <bool frame>
    void runTicks(TickList& ticks);

    const std::vector<Component*>& registry_;
    // Components whose onStart is due, in creation order (unless `unstartedUnsorted_`).
    std::vector<Component*> unstarted_;
    bool unstartedUnsorted_ = false;
    // While the pending starts run: the creation order of the component starting now, and
    // the woken components that come after it, as a heap of the earliest first.
    bool startsRunning_ = false;
    std::uint64_t startingOrder_ = 0;
    std::vector<Component*> wokenInPass_;
    TickList frameTicks_{&Component::skipsFrame_, &Component::offFrameTicks_};
    TickList physicsTicks_{&Component::skipsPhysicsTick_, &Component::offPhysicsTicks_};
    bool tickListsStale_ = true;
    // Components out of the frame ticks until an object is shown, and the object. An object
    // removed before it shows leaves its watch behind: only its address is compared, and a
    // wake for nothing costs a component one tick.
    struct ShowWatch {
        const GameObject* object;
        Component* component;
    };
    std::vector<ShowWatch> showWatches_;
    // Grows with every change of an object's active flag, removal mark or parent (see
    // GameObject::refreshState).
    std::uint64_t hierarchyVersion_ = 1;
    // The pending starts need a new look only when a component joined them, was created
    // or enabled, or the hierarchy changed since the last look.
    bool startsDue_ = true;
    std::uint64_t startsLookedAt_ = 0;  // the hierarchy version of the last look
};

}  // namespace engine
