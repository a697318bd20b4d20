#include "engine/core/TickSchedule.h"

#include <algorithm>

#include "engine/core/CreationOrder.h"
#include "engine/core/GameObject.h"

namespace engine {

using creation::earlierMade;
using creation::laterMade;
using creation::mergeInOrder;

void TickSchedule::added(Component& c) {
    // It joins the tick lists when it starts.
    unstarted_.push_back(&c);
    startsDue_ = true;
}

void TickSchedule::runStarts() {
    // Only components not yet started and not dormant are looked at; a started one leaves
    // the list, and so does one whose object is hidden (see shown).
    if (!startsDue_ && startsLookedAt_ == hierarchyVersion_) return;
    startsDue_ = false;  // what the starts below change is looked at in the next frame
    startsLookedAt_ = hierarchyVersion_;
    std::vector<Component*> pass;
    pass.swap(unstarted_);  // components made by the starts below wait for the next pass
    std::erase(pass, nullptr);
    if (unstartedUnsorted_) std::stable_sort(pass.begin(), pass.end(), earlierMade);
    unstartedUnsorted_ = false;

    std::vector<Component*> waiting, started;
    startsRunning_ = true;
    std::size_t next = 0;
    for (;;) {
        Component* c = nullptr;
        // The pass walks creation order; components woken by a start that come later in it
        // are taken in their turn.
        if (!wokenInPass_.empty() &&
            (next == pass.size() || wokenInPass_.front()->order_ < pass[next]->order_)) {
            std::pop_heap(wokenInPass_.begin(), wokenInPass_.end(), laterMade);
            c = wokenInPass_.back();
            wokenInPass_.pop_back();
        } else if (next < pass.size()) {
            c = pass[next++];
        } else {
            break;
        }
        startingOrder_ = c->order_;
        if (c->started_ || c->destroyed_) continue;
        if (!c->created_) {
            waiting.push_back(c);
            continue;
        }
        if (!c->isActiveAndEnabled()) {
            // A disabled component of a shown object is looked at again when it is enabled.
            if (c->owner_->activeInHierarchy() && !c->owner_->isBeingDestroyed()) {
                waiting.push_back(c);
            } else {
                setWaiting(*c, &Component::dormant_, true);
            }
            continue;
        }
        c->started_ = true;
        started.push_back(c);
        c->onStart();
    }
    startsRunning_ = false;
    waiting.insert(waiting.end(), unstarted_.begin(), unstarted_.end());
    unstarted_.swap(waiting);
    addStartedToTickLists(started);
}

void TickSchedule::startNow(std::vector<Component*> due) {
    std::stable_sort(due.begin(), due.end(), earlierMade);
    std::vector<Component*> started;
    for (Component* c : due) {
        // A start before it may have removed or hidden it.
        if (!c->created_ || c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        started.push_back(c);
        c->onStart();
    }
    addStartedToTickLists(started);
}

void TickSchedule::runStartsPlainly() {
    const std::size_t n = registry_.size();  // components made by a start wait for the next pass
    std::vector<Component*> started;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = registry_[i];
        if (!c || !c->created_ || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        started.push_back(c);
        c->onStart();
    }
    addStartedToTickLists(started);
}

void TickSchedule::queueStart(Component& c) {
    startsDue_ = true;
    if (startsRunning_ && c.order_ > startingOrder_) {
        wokenInPass_.push_back(&c);
        std::push_heap(wokenInPass_.begin(), wokenInPass_.end(), laterMade);
    } else {
        unstarted_.push_back(&c);
        unstartedUnsorted_ = true;
    }
}

void TickSchedule::setWaiting(Component& c, bool Component::*flag, bool value) {
    if (c.*flag == value) return;
    const bool before = c.waitsToShow();
    c.*flag = value;
    if (c.waitsToShow() == before) return;
    for (GameObject* o = c.owner_; o; o = o->parent_) before ? --o->dormantBelow_ : ++o->dormantBelow_;
}

void TickSchedule::shown(GameObject& top) {
    if (top.dormantBelow_ == 0 || !top.activeInHierarchy() || top.isBeingDestroyed()) return;
    std::vector<GameObject*> stack{&top};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_) {
            if (!c->waitsToShow()) continue;
            if (c->dormant_) {
                setWaiting(*c, &Component::dormant_, false);
                if (!c->destroyed_ && !c->started_) queueStart(*c);
            }
            for (TickList* ticks : {&physicsTicks_, &frameTicks_})
                if (c.get()->*(ticks->off)) {
                    setWaiting(*c, ticks->off, false);
                    if (!c->destroyed_) rejoinTicks(*ticks, *c);
                }
        }
        // A hidden child stays hidden, and so does everything under it; a child with no
        // dormant component below it has nothing to wake.
        for (auto& child : o->children_)
            if (child->dormantBelow_ > 0 && child->active_ && !child->pendingDestroy_)
                stack.push_back(child.get());
    }
}

void TickSchedule::addStartedToTickLists(const std::vector<Component*>& started) {
    if (started.empty() || tickListsStale_) return;
    std::vector<Component*> joining;
    for (TickList* ticks : {&physicsTicks_, &frameTicks_}) {
        joining.clear();
        for (Component* c : started)
            if (c->ticks_ && !c->destroyed_) {
                if (!(c->*(ticks->skips)))
                    joining.push_back(c);
                else if (ticks == &frameTicks_)
                    c->stoppedFrameTicks_ = true;  // stopped before its first tick
            }
        mergeInOrder(ticks->list, joining);
    }
}

void TickSchedule::resumeFrameTicks(Component& c) {
    c.skipsFrame_ = false;
    std::erase_if(showWatches_, [&](const ShowWatch& w) { return w.component == &c; });
    // Still in the list (it stopped after its last tick), or never in it: nothing to undo.
    if (!c.stoppedFrameTicks_) return;
    c.stoppedFrameTicks_ = false;
    if (!c.destroyed_ && !tickListsStale_) rejoinTicks(frameTicks_, c);  // a rebuilt list takes it
}

void TickSchedule::resumeFrameTicksWhenShown(Component& c, const GameObject& object) {
    for (const ShowWatch& w : showWatches_)
        if (w.component == &c && w.object == &object) return;
    showWatches_.push_back({&object, &c});
}

void TickSchedule::wakeWatchers(const GameObject& object) {
    std::vector<Component*> waking;
    std::erase_if(showWatches_, [&](const ShowWatch& w) {
        if (w.object != &object) return false;
        waking.push_back(w.component);
        return true;
    });
    for (Component* c : waking) resumeFrameTicks(*c);
}

void TickSchedule::rejoinTicks(TickList& ticks, Component& c) {
    if (ticks.running && c.order_ > ticks.order) {
        ticks.woken.push_back(&c);
        std::push_heap(ticks.woken.begin(), ticks.woken.end(), laterMade);
    } else {
        ticks.rejoining.push_back(&c);
    }
}

void TickSchedule::refreshTickLists() {
    if (!tickListsStale_) return;
    tickListsStale_ = false;
    for (TickList* ticks : {&physicsTicks_, &frameTicks_}) {
        ticks->list.clear();
        ticks->rejoining.clear();  // the rebuilt list holds them
        for (Component* c : registry_) {
            if (!c || !c->ticks_ || !c->started_ || c->destroyed_ || c->*(ticks->off)) continue;
            const bool skips = c->*(ticks->skips);
            if (ticks == &frameTicks_) c->stoppedFrameTicks_ = skips;
            if (!skips) ticks->list.push_back(c);
        }
    }
}

// Both tick loops walk their list as it was when they began, in creation order: a
// component made by a tick, or shown by one when its turn had passed, ticks from the
// next loop on; one shown by a tick before its turn ticks in its turn, as it would have
// had it stayed in the list. One that says it does not use the tick leaves the list after
// the loop, and so does one whose object is hidden, until the object shows.
template <bool frame>
void TickSchedule::runTicks(TickList& ticks) {
    if (tickListsStale_) refreshTickLists();
    std::vector<Component*>& list = ticks.list;
    if (!ticks.rejoining.empty()) {
        std::sort(ticks.rejoining.begin(), ticks.rejoining.end(), earlierMade);
        mergeInOrder(list, ticks.rejoining);
        ticks.rejoining.clear();
    }
    std::vector<Component*> stayed;  // taken from `woken` and still ticking
    bool dropped = false;
    ticks.running = true;
    const std::size_t n = list.size();
    std::size_t next = 0;
    for (;;) {
        Component* c = nullptr;
        bool fromList = false;
        // Mostly nothing was shown by a tick: the list alone, without a look at the heap.
        if (ticks.woken.empty()) {
            if (next == n) break;
            c = list[next++];
            fromList = true;
        } else if (next == n || !list[next] || ticks.woken.front()->order_ < list[next]->order_) {
            std::pop_heap(ticks.woken.begin(), ticks.woken.end(), laterMade);
            c = ticks.woken.back();
            ticks.woken.pop_back();
        } else {
            c = list[next++];
            fromList = true;
        }
        if (!c) continue;
        ticks.order = c->order_;
        bool leaves = false;
        if (!c->ticks_ || !c->started_) continue;
        // Component::isActiveAndEnabled, answered from the object's remembered flags while
        // they hold for this hierarchy version: every tick of every component asks it, and
        // the two calls of the plain question were a quarter of this loop's own work.
        const GameObject* o = c->owner_;
        const bool active =
            o && o->stateVersion_ == hierarchyVersion_
                ? c->enabled_ && !c->destroyed_ && o->activeInHierarchy_ && !o->beingDestroyed_
                : c->isActiveAndEnabled();
        if (!active) {
            // Disabled but shown: it stays and is asked again. Hidden: it waits for the show.
            if (c->destroyed_ || !c->owner_->activeInHierarchy() || c->owner_->isBeingDestroyed()) {
                if (!c->destroyed_) setWaiting(*c, ticks.off, true);
                leaves = true;
            }
        } else if constexpr (frame) {
            c->onFrame();
            leaves = c->skipsFrame_;
            c->stoppedFrameTicks_ = leaves;
        } else {
            c->onPhysicsTick();
            leaves = c->skipsPhysicsTick_;
        }
        if (fromList && leaves) {
            list[next - 1] = nullptr;
            dropped = true;
        } else if (!fromList && !leaves) {
            stayed.push_back(c);
        }
    }
    ticks.running = false;
    if (dropped) std::erase(list, nullptr);
    if (!stayed.empty()) mergeInOrder(list, stayed);
}

void TickSchedule::runPhysicsTicks() {
    runTicks<false>(physicsTicks_);
}

void TickSchedule::runFrameTicks() {
    runTicks<true>(frameTicks_);
}

void TickSchedule::removed(Component& c) {
    for (bool Component::*flag :
         {&Component::dormant_, &Component::offFrameTicks_, &Component::offPhysicsTicks_})
        setWaiting(c, flag, false);
}

void TickSchedule::forget(const std::vector<Component*>& removed) {
    const auto made = [](const Component* c) { return c->order_; };
    creation::dropInOrder(frameTicks_.list, removed, made);
    creation::dropInOrder(physicsTicks_.list, removed, made);
    for (TickList* ticks : {&physicsTicks_, &frameTicks_})
        std::erase_if(ticks->rejoining, [](const Component* c) { return c->destroyed_; });
    std::erase_if(showWatches_, [](const ShowWatch& w) { return w.component->destroyed_; });
    // The pending starts are few (hidden components wait outside them) and may be out of order.
    std::erase_if(unstarted_, [](const Component* c) { return !c || c->destroyed_; });
}

void TickSchedule::compact() {
    const auto gone = [](const Component* c) { return !c || c->destroyed_; };
    std::erase_if(unstarted_, gone);
    std::erase_if(frameTicks_.list, gone);
    std::erase_if(physicsTicks_.list, gone);
    std::erase_if(frameTicks_.rejoining, gone);
    std::erase_if(physicsTicks_.rejoining, gone);
    std::erase_if(showWatches_, [&](const ShowWatch& w) { return gone(w.component); });
}

void TickSchedule::movedIn(GameObject& object) {
    object.dormantBelow_ = 0;  // every component below is looked at again in this scene
    tickListsStale_ = true;
    for (auto& c : object.components_)
        if (!c->destroyed_) {
            c->offFrameTicks_ = c->offPhysicsTicks_ = false;  // the rebuilt tick lists take them
            if (!c->started_) {
                c->dormant_ = false;  // looked at again in this scene
                unstarted_.push_back(c.get());
                unstartedUnsorted_ = true;
            }
            startsDue_ = true;
        }
}

void TickSchedule::movedOut(Component& c) {
    // A wait for an object of this scene would never end in the next: it ticks there again,
    // and goes back to sleep if it still has nothing to do.
    if (std::erase_if(showWatches_, [&](const ShowWatch& w) { return w.component == &c; }) > 0)
        c.skipsFrame_ = false;
    std::replace(unstarted_.begin(), unstarted_.end(), &c, static_cast<Component*>(nullptr));
    for (TickList* ticks : {&physicsTicks_, &frameTicks_})
        for (std::vector<Component*>* list : {&ticks->list, &ticks->rejoining})
            std::replace(list->begin(), list->end(), &c, static_cast<Component*>(nullptr));
    tickListsStale_ = true;
}

void TickSchedule::clear() {
    unstarted_.clear();
    wokenInPass_.clear();
    for (TickList* ticks : {&physicsTicks_, &frameTicks_}) {
        ticks->list.clear();
        ticks->rejoining.clear();
        ticks->woken.clear();
    }
    showWatches_.clear();
}

}  // namespace engine
