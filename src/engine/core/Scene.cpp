#include "engine/core/Scene.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Serials are process-wide so that objects that move between scenes keep their place
// in creation order.
std::atomic<std::uint64_t> serialCounter{1};
// Components are numbered the same way, so that their creation order survives the move
// and the lists that must keep it can take a late joiner in its place.
std::atomic<std::uint64_t> componentCounter{1};
constexpr auto earlierMade = [](const Component* a, const Component* b) { return a->order() < b->order(); };
constexpr auto laterMade = [](const Component* a, const Component* b) { return a->order() > b->order(); };

// Takes `gone` out of `list`, which is in the order `key` gives: each is found by a
// binary search (or, should the list be out of order, by a walk) and cleared, then one
// sweep closes the gaps without reading what stays.
template <class T, class Key>
void dropInOrder(std::vector<T*>& list, const std::vector<T*>& gone, Key key) {
    if (gone.empty() || list.empty()) return;
    std::vector<std::size_t> at;
    at.reserve(gone.size());
    for (T* g : gone) {
        auto it = std::lower_bound(list.begin(), list.end(), g,
                                   [&](const T* e, const T* v) { return e && key(e) < key(v); });
        if (it == list.end() || *it != g) it = std::find(list.begin(), list.end(), g);
        if (it != list.end()) at.push_back(static_cast<std::size_t>(it - list.begin()));
    }
    if (at.empty()) return;
    for (std::size_t i : at) list[i] = nullptr;
    std::erase(list, nullptr);
}
// Puts `joining` (in creation order) into `list` (in creation order) in their places.
void mergeInOrder(std::vector<Component*>& list, const std::vector<Component*>& joining) {
    if (joining.empty()) return;
    // Mostly the newest components join, and they come last.
    if (list.empty() || (list.back() && list.back()->order() < joining.front()->order())) {
        list.insert(list.end(), joining.begin(), joining.end());
        return;
    }
    std::erase(list, nullptr);
    std::vector<Component*> merged;
    merged.reserve(list.size() + joining.size());
    std::merge(list.begin(), list.end(), joining.begin(), joining.end(), std::back_inserter(merged),
               earlierMade);
    list.swap(merged);
}

constexpr double kTimeEpsilon = 1e-6;

std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}
}  // namespace

void NextFrameAwaiter::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::promise_type::Wait::frame;
    h.promise().frame = time::frameCount();
}

void WaitSecondsAwaiter::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::promise_type::Wait::until;
    h.promise().until = time::now() + static_cast<double>(seconds);
}

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    unload();
}

std::uint64_t Scene::nextSerial() {
    return serialCounter.fetch_add(1);
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    if (parent && &parent->scene() != this) {
        log::error("createObject: the parent of " + name + " belongs to another scene; " + name +
                   " is made a root object of scene " + name_);
        parent = nullptr;
    }
    std::unique_ptr<GameObject> object(new GameObject(*this, std::move(name), nextSerial()));
    GameObject& ref = *object;
    ref.parent_ = parent;
    if (parent) parent->childrenChanged();
    (parent ? parent->children_ : roots_).push_back(std::move(object));
    objects_.push_back(&ref);
    return ref;
}

GameObject& Scene::instantiate(const Template& t, GameObject* parent) {
    BuildScope scope(*this);
    return t(*this, parent);
}

Scene::BuildScope::BuildScope(Scene& scene) : scene_(scene) {
    ++scene_.buildDepth_;
}

Scene::BuildScope::~BuildScope() {
    if (--scene_.buildDepth_ == 0) scene_.flushCreates();
}

void Scene::registerComponent(Component& c) {
    c.order_ = componentCounter.fetch_add(1);
    components_.push_back(&c);
    // It joins the tick lists when it starts.
    unstarted_.push_back(&c);
    startsDue_ = true;
    if (buildDepth_ > 0) {
        pendingCreate_.push_back(&c);
    } else {
        c.created_ = true;
        c.onCreate();
    }
}

void Scene::flushCreates() {
    while (!pendingCreate_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingCreate_);
        for (Component* c : batch) {
            if (c->destroyed_ || c->created_) continue;
            c->created_ = true;
            startsDue_ = true;
            c->onCreate();
        }
    }
}

void Scene::destroy(GameObject& object) {
    if (unloading_ || object.pendingDestroy_) return;
    object.pendingDestroy_ = true;
    object.hierarchyChanged();
    if (object.parent_) object.parent_->childrenChanged();
    pendingDestroy_.push_back(&object);
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

std::vector<GameObject*> Scene::hierarchy() const {
    std::vector<GameObject*> out;
    std::vector<GameObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        out.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    for (GameObject* o : tag == kUntagged ? objects_ : tagged_)
        if (o && !o->finished_ && o->tag_ == tag && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : tag == kUntagged ? objects_ : tagged_)
        if (o && !o->finished_ && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o);
    return out;
}

void Scene::listTagged(GameObject& object) {
    object.tagged_ = true;
    const auto it =
        std::upper_bound(tagged_.begin(), tagged_.end(), &object,
                         [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
    tagged_.insert(it, &object);
}

GameObject* Scene::findActive(std::string_view name) const {
    std::vector<std::string_view> parts = splitPath(name);
    for (GameObject* o : hierarchy()) {
        if (!o->activeInHierarchy() || o->isBeingDestroyed()) continue;
        const GameObject* cursor = o;
        bool match = true;
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
            if (!cursor || cursor->name_ != *part) {
                match = false;
                break;
            }
            cursor = cursor->parent_;
        }
        if (match) return o;
    }
    return nullptr;
}

void Scene::setPhysics(std::unique_ptr<PhysicsSimulation> physics) {
    physics_ = std::move(physics);
}

void Scene::runPendingStarts() {
    // Only components not yet started and not dormant are looked at; a started one leaves
    // the list, and so does one whose object is hidden (see wakeDormant).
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

void Scene::queueStart(Component& c) {
    startsDue_ = true;
    if (startsRunning_ && c.order_ > startingOrder_) {
        wokenInPass_.push_back(&c);
        std::push_heap(wokenInPass_.begin(), wokenInPass_.end(), laterMade);
    } else {
        unstarted_.push_back(&c);
        unstartedUnsorted_ = true;
    }
}

void Scene::setWaiting(Component& c, bool Component::*flag, bool value) {
    if (c.*flag == value) return;
    const bool before = c.waitsToShow();
    c.*flag = value;
    if (c.waitsToShow() == before) return;
    for (GameObject* o = c.owner_; o; o = o->parent_) before ? --o->dormantBelow_ : ++o->dormantBelow_;
}

void Scene::wakeDormant(GameObject& top) {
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

void Scene::addStartedToTickLists(const std::vector<Component*>& started) {
    if (started.empty() || tickListsStale_) return;
    std::vector<Component*> joining;
    for (TickList* ticks : {&physicsTicks_, &frameTicks_}) {
        joining.clear();
        for (Component* c : started)
            if (c->ticks_ && !(c->*(ticks->skips)) && !c->destroyed_) joining.push_back(c);
        mergeInOrder(ticks->list, joining);
    }
}

void Scene::rejoinTicks(TickList& ticks, Component& c) {
    if (ticks.running && c.order_ > ticks.order) {
        ticks.woken.push_back(&c);
        std::push_heap(ticks.woken.begin(), ticks.woken.end(), laterMade);
    } else {
        ticks.rejoining.push_back(&c);
    }
}

void Scene::forEachActive(const std::function<void(Component&)>& fn) {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->ticks_ && c->started_ && c->isActiveAndEnabled()) fn(*c);
    }
}

void Scene::refreshTickLists() {
    if (!tickListsStale_) return;
    tickListsStale_ = false;
    for (TickList* ticks : {&physicsTicks_, &frameTicks_}) {
        ticks->list.clear();
        ticks->rejoining.clear();  // the rebuilt list holds them
        for (Component* c : components_)
            if (c && c->ticks_ && c->started_ && !c->destroyed_ && !(c->*(ticks->skips)) &&
                !(c->*(ticks->off)))
                ticks->list.push_back(c);
    }
}

// Both tick loops walk their list as it was when they began, in creation order: a
// component made by a tick, or shown by one when its turn had passed, ticks from the
// next loop on; one shown by a tick before its turn ticks in its turn, as it would have
// had it stayed in the list. One that says it does not use the tick leaves the list after
// the loop, and so does one whose object is hidden, until the object shows.
void Scene::runTicks(TickList& ticks) {
    refreshTickLists();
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
        if (!ticks.woken.empty() &&
            (next == n || !list[next] || ticks.woken.front()->order_ < list[next]->order_)) {
            std::pop_heap(ticks.woken.begin(), ticks.woken.end(), laterMade);
            c = ticks.woken.back();
            ticks.woken.pop_back();
        } else if (next < n) {
            c = list[next];
            fromList = true;
            ++next;
        } else {
            break;
        }
        if (!c) continue;
        ticks.order = c->order_;
        bool leaves = false;
        if (!c->ticks_ || !c->started_) {
            continue;
        } else if (!c->isActiveAndEnabled()) {
            // Disabled but shown: it stays and is asked again. Hidden: it waits for the show.
            if (c->destroyed_ || !c->owner_->activeInHierarchy() || c->owner_->isBeingDestroyed()) {
                if (!c->destroyed_) setWaiting(*c, ticks.off, true);
                leaves = true;
            }
        } else {
            (c->*(ticks.tick))();
            leaves = c->*(ticks.skips);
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
    mergeInOrder(list, stayed);
}

void Scene::runPhysicsTicks() {
    runTicks(physicsTicks_);
}

void Scene::runFrameTicks() {
    runTicks(frameTicks_);
}

void Scene::addRoutine(Component& owner, Routine routine) {
    // A removed component (one asking from its onDestroy) gets no new routines: nothing
    // would end them before the component is freed.
    if (owner.destroyed_) return;
    Routine::Handle h = routine.release();
    if (!h) return;
    routines_.push_back({&owner, h});
    resumeAt(routines_.size() - 1);
}

void Scene::resumeAt(std::size_t index) {
    Routine::Handle h = routines_[index].handle;
    Routine::Handle outer = running_;
    running_ = h;
    h.resume();
    running_ = outer;
    // `routines_` may have grown while the routine ran; index access stays valid.
    if (h.done() || routines_[index].cancelled) {
        if (h.done() && h.promise().error) {
            try {
                std::rethrow_exception(h.promise().error);
            } catch (const std::exception& e) {
                log::error(std::string("A timed routine ended with an error: ") + e.what());
            } catch (...) {
                log::error("A timed routine ended with an unknown error");
            }
        }
        endRoutine(index);
    }
}

void Scene::endRoutine(std::size_t index) {
    if (routines_[index].handle) routines_[index].handle.destroy();
    routines_[index].handle = {};
}

void Scene::stopRoutines(Component& owner) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = routines_[i];
        if (e.owner != &owner || !e.handle) continue;
        // A routine that stops itself is destroyed once it has suspended.
        if (e.handle == running_)
            e.cancelled = true;
        else
            endRoutine(i);
    }
}

std::size_t Scene::routineCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                  [](const RoutineEntry& e) { return bool(e.handle); }));
}

void Scene::addDelayedCall(Component& owner, std::string name, double dueTime) {
    if (owner.destroyed_) return;  // as for routines: it would outlive its component
    calls_.push_back({&owner, std::move(name), dueTime});
}

void Scene::runRoutinesAndCalls() {
    const double now = time::now();
    const std::uint64_t frame = time::frameCount();
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = routines_[i];
        if (!e.handle || e.cancelled) continue;
        if (!e.owner->gameObject().activeInHierarchy()) continue;
        const auto& p = e.handle.promise();
        bool due = p.wait == Routine::promise_type::Wait::none ||
                   (p.wait == Routine::promise_type::Wait::frame && frame > p.frame) ||
                   (p.wait == Routine::promise_type::Wait::until && now + kTimeEpsilon >= p.until);
        if (due) resumeAt(i);
    }
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.handle; }),
        routines_.end());

    std::vector<DelayedCall> due;
    for (auto it = calls_.begin(); it != calls_.end();) {
        if (now + kTimeEpsilon >= it->due) {
            due.push_back(std::move(*it));
            it = calls_.erase(it);
        } else {
            ++it;
        }
    }
    for (DelayedCall& call : due)
        if (!call.owner->destroyed_) call.owner->runCall(call.name);
}

void Scene::finishObject(GameObject& object) {
    if (physics_) physics_->objectRemoved(object);
    for (auto& c : object.components_) {
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        for (bool Component::*flag :
             {&Component::dormant_, &Component::offFrameTicks_, &Component::offPhysicsTicks_})
            setWaiting(*c, flag, false);
        object.componentsChanged();
        stopRoutines(*c);
        calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                                    [&](const DelayedCall& d) { return d.owner == c.get(); }),
                     calls_.end());
        if (c->created_) c->onDestroy();
        removedComponents_.push_back(c.get());
    }
    // It leaves the registries with the rest of the batch, before anything is freed.
    object.finished_ = true;
    removedObjects_.push_back(&object);
    for (auto& child : object.children_) finishObject(*child);
}

void Scene::destroyPending() {
    // Most frames remove nothing, and only a removal leaves holes in the registries.
    if (pendingDestroy_.empty()) return;
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(pendingDestroy_);
        // Only the topmost marked objects need removing; their subtrees go with them.
        std::unordered_set<GameObject*> marked(batch.begin(), batch.end());
        std::vector<GameObject*> top;
        for (GameObject* o : batch) {
            bool underMarked = false;
            for (GameObject* p = o->parent_; p; p = p->parent_)
                if (marked.count(p)) underMarked = true;
            if (!underMarked) top.push_back(o);
        }
        // Mark whole subtrees first: an onDestroy that destroys an object going with it
        // must not queue it again, or the next batch would touch it after it is freed.
        auto markTree = [](auto& self, GameObject& o) -> void {
            o.pendingDestroy_ = true;
            o.hierarchyChanged();
            o.childrenChanged();
            if (o.parent_) o.parent_->childrenChanged();
            for (auto& child : o.children_) self(self, *child);
        };
        for (GameObject* o : top) markTree(markTree, *o);
        for (GameObject* o : top) finishObject(*o);
        // The registries let go of the whole batch at once, while its objects still exist.
        forgetRemoved();
        for (GameObject* o : top) {
            if (o->parent_) o->parent_->childrenChanged();
            auto& list = o->siblings();
            list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& u) { return u.get() == o; }),
                       list.end());
        }
    }
}

void Scene::forgetRemoved() {
    const auto made = [](const Component* c) { return c->order_; };
    std::sort(removedComponents_.begin(), removedComponents_.end(), earlierMade);
    dropInOrder(components_, removedComponents_, made);
    dropInOrder(frameTicks_.list, removedComponents_, made);
    dropInOrder(physicsTicks_.list, removedComponents_, made);
    for (TickList* ticks : {&physicsTicks_, &frameTicks_})
        std::erase_if(ticks->rejoining, [](const Component* c) { return c->destroyed_; });
    // The pending starts are few (hidden components wait outside them) and may be out of order.
    std::erase_if(unstarted_, [](const Component* c) { return !c || c->destroyed_; });
    const auto serial = [](const GameObject* o) { return o->serial_; };
    std::sort(removedObjects_.begin(), removedObjects_.end(),
              [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
    dropInOrder(objects_, removedObjects_, serial);
    std::erase_if(tagged_, [](const GameObject* o) { return o->finished_; });
    removedComponents_.clear();
    removedObjects_.clear();
}

void Scene::compactRegistries() {
    std::erase_if(objects_, [](const GameObject* o) { return !o || o->finished_; });
    std::erase_if(tagged_, [](const GameObject* o) { return !o || o->finished_; });
    const auto gone = [](const Component* c) { return !c || c->destroyed_; };
    std::erase_if(components_, gone);
    std::erase_if(unstarted_, gone);
    std::erase_if(frameTicks_.list, gone);
    std::erase_if(physicsTicks_.list, gone);
    std::erase_if(frameTicks_.rejoining, gone);
    std::erase_if(physicsTicks_.rejoining, gone);
}

void Scene::registerTree(GameObject& object) {
    object.scene_ = this;
    object.stateVersion_ = 0;  // worked out against the other scene's versions
    object.dormantBelow_ = 0;  // every component below is looked at again in this scene
    objects_.push_back(&object);
    if (object.tagged_) listTagged(object);
    tickListsStale_ = true;
    for (auto& c : object.components_)
        if (!c->destroyed_) {
            components_.push_back(c.get());
            c->offFrameTicks_ = c->offPhysicsTicks_ = false;  // the rebuilt tick lists take them
            if (!c->started_) {
                c->dormant_ = false;  // looked at again in this scene
                unstarted_.push_back(c.get());
                unstartedUnsorted_ = true;
            }
            startsDue_ = true;
        }
    for (auto& child : object.children_) registerTree(*child);
}

void Scene::moveSurvivorsTo(Scene& next) {
    std::vector<std::unique_ptr<GameObject>> moving;
    for (auto it = roots_.begin(); it != roots_.end();) {
        if ((*it)->survives_ && !(*it)->pendingDestroy_) {
            moving.push_back(std::move(*it));
            it = roots_.erase(it);
        } else {
            ++it;
        }
    }
    if (moving.empty()) return;
    std::unordered_set<Component*> moved;
    for (auto& root : moving) {
        std::vector<GameObject*> stack{root.get()};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            // Every object of the tree leaves this world, as on removal; the children's
            // bodies are not left behind in a world that is about to go.
            if (physics_) physics_->objectRemoved(*o);
            std::replace(objects_.begin(), objects_.end(), o, static_cast<GameObject*>(nullptr));
            if (o->tagged_)
                std::replace(tagged_.begin(), tagged_.end(), o, static_cast<GameObject*>(nullptr));
            for (auto& c : o->components_) {
                moved.insert(c.get());
                std::replace(components_.begin(), components_.end(), c.get(),
                             static_cast<Component*>(nullptr));
                std::replace(unstarted_.begin(), unstarted_.end(), c.get(), static_cast<Component*>(nullptr));
                for (TickList* ticks : {&physicsTicks_, &frameTicks_})
                    for (std::vector<Component*>* list : {&ticks->list, &ticks->rejoining})
                        std::replace(list->begin(), list->end(), c.get(), static_cast<Component*>(nullptr));
                tickListsStale_ = true;
            }
            for (auto& child : o->children_) stack.push_back(child.get());
        }
    }
    for (RoutineEntry& e : routines_)
        if (e.handle && moved.count(e.owner)) {
            next.routines_.push_back(e);
            e.handle = {};
        }
    for (auto it = calls_.begin(); it != calls_.end();) {
        if (moved.count(it->owner)) {
            next.calls_.push_back(std::move(*it));
            it = calls_.erase(it);
        } else {
            ++it;
        }
    }
    // Survivors were created before anything of the next scene, so they go in front.
    std::vector<std::unique_ptr<GameObject>> roots;
    for (auto& root : moving) {
        next.registerTree(*root);
        roots.push_back(std::move(root));
    }
    for (auto& r : next.roots_) roots.push_back(std::move(r));
    next.roots_ = std::move(roots);
    std::sort(next.objects_.begin(), next.objects_.end(),
              [](GameObject* a, GameObject* b) { return a->serial_ < b->serial_; });
    compactRegistries();
}

void Scene::unload() {
    if (unloading_) return;
    unloading_ = true;
    // By index: an onDestroy may create objects, which grows the registry under us.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c || c->destroyed_) continue;
        c->destroyed_ = true;
        c->owner_->componentsChanged();
        if (c->created_) c->onDestroy();
    }
    for (RoutineEntry& e : routines_)
        if (e.handle) e.handle.destroy();
    routines_.clear();
    calls_.clear();
    components_.clear();
    unstarted_.clear();
    wokenInPass_.clear();
    for (TickList* ticks : {&physicsTicks_, &frameTicks_}) {
        ticks->list.clear();
        ticks->rejoining.clear();
        ticks->woken.clear();
    }
    objects_.clear();
    tagged_.clear();
    removedObjects_.clear();
    removedComponents_.clear();
    pendingDestroy_.clear();
    pendingCreate_.clear();
    roots_.clear();
    physics_.reset();
}

}  // namespace engine
