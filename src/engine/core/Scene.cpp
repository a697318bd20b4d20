/*
 * Creates, finds, runs and removes the objects of a scene. Ownership runs down the tree from
 * roots_, while objects_, tagged_ and components_ hold plain pointers beside it, so a removal
 * clears those lists before the tree frees anything. For that reason destroy only marks, and
 * destroyPending later ends the components, empties the registries and frees the subtrees.
 * Routines and delayed calls are tied to their owner component by pointer and follow it when it is
 * removed or moved to another scene. Callbacks may re-enter the scene while it walks its lists,
 * which is why several loops swap a list out, go by index or leave emptied entries for later.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>

#include "engine/core/CreationOrder.h"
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
// Slack in seconds for comparing sums of floating-point times: a wait until 1.5 is due at
// 1.4999995 instead of slipping a whole frame.
constexpr double kTimeEpsilon = 1e-6;

// Cuts at every slash and keeps empty parts: "a/b" gives "a" and "b", "/b" gives "" and "b", and a
// text without a slash gives itself as the one part. The parts are views into `path`, so they must
// not outlive its text.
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

// Notes the frame of the wait; runRoutinesAndCalls resumes only in a later one, so a routine that
// waits in frame 10 goes on in frame 11 at the earliest.
void NextFrameAwaiter::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::promise_type::Wait::frame;
    h.promise().frame = time::frameCount();
}

// Stores an absolute time, not a countdown: a wait of 0.5 begun at 2.0 is due at 2.5, and with
// frames at 2.4 and 2.6 it resumes at 2.6.
void WaitSecondsAwaiter::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::promise_type::Wait::until;
    h.promise().until = time::now() + static_cast<double>(seconds);
}

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

// Does nothing more if the scene was already unloaded, since unload returns at once the second
// time.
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
    // The serial is the highest so far, so appending to objects_ below keeps that list in creation
    // order without a sort.
    std::unique_ptr<GameObject> object(new GameObject(*this, std::move(name), nextSerial()));
    GameObject& ref = *object;
    ref.parent_ = parent;
    if (parent) parent->childrenChanged();
    (parent ? parent->children_ : roots_).push_back(std::move(object));
    objects_.push_back(&ref);
    return ref;
}

// The scope ends after the template has returned, so an onCreate sees the whole copy. Inside
// another build scope the calls wait for that outer one instead.
GameObject& Scene::instantiate(const Template& t, GameObject* parent) {
    BuildScope scope(*this);
    return t(*this, parent);
}

Scene::BuildScope::BuildScope(Scene& scene) : scene_(scene) {
    ++scene_.buildDepth_;
}

// The depth is already 0 while the flush runs, so a component added by an onCreate outside a new
// scope is created at once rather than queued.
Scene::BuildScope::~BuildScope() {
    if (--scene_.buildDepth_ == 0) scene_.flushCreates();
}

void Scene::registerComponent(Component& c) {
    // Numbered before the schedule hears of the component, as this number is its place in creation
    // order.
    c.order_ = componentCounter.fetch_add(1);
    components_.push_back(&c);
    schedule_.added(c);
    if (buildDepth_ > 0) {
        pendingCreate_.push_back(&c);
    } else {
        // Set before the call, because finishObject and unload call onDestroy only on components
        // with this flag.
        c.created_ = true;
        c.onCreate();
    }
}

// Gives the queued components their onCreate in the order they were registered. An onCreate that
// opens a scope of its own flushes that scope's components first: with A and B queued, a copy C
// built by A is created before B.
void Scene::flushCreates() {
    while (!pendingCreate_.empty()) {
        std::vector<Component*> batch;
        // Swapped out, because an onCreate may add to pendingCreate_ and so invalidate a walk over
        // it.
        batch.swap(pendingCreate_);
        for (Component* c : batch) {
            if (c->destroyed_ || c->created_) continue;
            c->created_ = true;
            // Only a created component can start, so this change may make one due that the
            // schedule passed over before.
            schedule_.startsMayBeDue();
            c->onCreate();
        }
    }
}

// Only marks and queues; the object stays in memory until destroyPending. The flag keeps a second
// call from queuing it twice, and during unload the request is dropped because everything goes
// anyway.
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
    // Pushed in reverse so that the first root is popped first. With roots A and D and A's
    // children B and C, the result is A, B, C, D.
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
    // tagged_ holds only objects given a tag of their own, so a search for the untagged ones has
    // to walk all objects.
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

// Inserts by serial, as an old object may get its tag late: serial 5 goes between 3 and 9. The
// comparison reads each entry, so tagged_ must hold no null here.
void Scene::listTagged(GameObject& object) {
    object.tagged_ = true;
    const auto it =
        std::upper_bound(tagged_.begin(), tagged_.end(), &object,
                         [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
    tagged_.insert(it, &object);
}

// Compares the parts from last to first while climbing the parents, so "a/b" also finds x/a/b. A
// leading slash does not mean a root: it asks for a parent with an empty name. Each call lists the
// whole hierarchy, so its cost grows with the scene.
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

// Collects every component of the subtree without testing whether it may start. The stack visits
// the last child first, so the list handed to the schedule is not in creation order.
void Scene::startNow(GameObject& top) {
    std::vector<Component*> due;
    std::vector<GameObject*> stack{&top};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_) due.push_back(c.get());
        for (auto& child : o->children_) stack.push_back(child.get());
    }
    schedule_.startNow(std::move(due));
}

void Scene::runPendingStarts() {
    schedule_.runStarts();
}

void Scene::forEachActive(const std::function<void(Component&)>& fn) {
    // Fixed before the walk: components that `fn` adds are left out, and access by index survives
    // the growth of the list.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->ticks_ && c->started_ && c->isActiveAndEnabled()) fn(*c);
    }
}

void Scene::runPhysicsTicks() {
    schedule_.runPhysicsTicks();
}

void Scene::runFrameTicks() {
    schedule_.runFrameTicks();
}

void Scene::addRoutine(Component& owner, Routine routine) {
    // A removed component (one asking from its onDestroy) gets no new routines: nothing
    // would end them before the component is freed.
    if (owner.destroyed_) return;
    // The scene now owns the coroutine and must destroy it; endRoutine and unload do so.
    Routine::Handle h = routine.release();
    if (!h) return;
    routines_.push_back({&owner, h});
    // The routine runs here up to its first wait, before addRoutine returns.
    resumeAt(routines_.size() - 1);
}

void Scene::resumeAt(std::size_t index) {
    Routine::Handle h = routines_[index].handle;
    // A routine may start another while it runs, so the outer one is put back afterwards;
    // stopRoutines relies on running_ to recognise a routine that stops itself.
    Routine::Handle outer = running_;
    running_ = h;
    h.resume();
    running_ = outer;
    // `routines_` may have grown while the routine ran; index access stays valid.
    if (h.done() || routines_[index].cancelled) {
        if (h.done() && h.promise().error) {
            try {
                // Rethrown only to reach the message. The error stops here, so a failing routine
                // ends alone and the frame goes on.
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

// Frees the coroutine but leaves an empty entry, since callers may be walking the list by index;
// runRoutinesAndCalls takes such entries out after its loop.
void Scene::endRoutine(std::size_t index) {
    if (routines_[index].handle) routines_[index].handle.destroy();
    routines_[index].handle = {};
    routinesEnded_ = true;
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
    // Ended routines may keep an empty entry until the next pass, so the size of the list would
    // count too many.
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
    // Routines started during this pass have already run to their first wait in addRoutine, so
    // they are left for the next frame.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // This reference holds only until resumeAt, which may grow the list and move its entries.
        RoutineEntry& e = routines_[i];
        if (!e.handle || e.cancelled) continue;
        // A due routine whose object is inactive keeps its wait as it is, and so resumes in the
        // first pass that finds the object active again.
        const auto& p = e.handle.promise();
        bool due = p.wait == Routine::promise_type::Wait::none ||
                   (p.wait == Routine::promise_type::Wait::frame && frame > p.frame) ||
                   (p.wait == Routine::promise_type::Wait::until && now + kTimeEpsilon >= p.until);
        // Most routines wait for a later time: their object's activity is asked only when due.
        if (due && e.owner->gameObject().activeInHierarchy()) resumeAt(i);
    }
    if (routinesEnded_) {
        routinesEnded_ = false;
        std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
    }

    // The due calls are taken out before one runs, so a call may add others freely; a new one
    // waits for the next frame even with no delay.
    std::vector<DelayedCall> due;
    for (auto it = calls_.begin(); it != calls_.end();) {
        if (now + kTimeEpsilon >= it->due) {
            due.push_back(std::move(*it));
            it = calls_.erase(it);
        } else {
            ++it;
        }
    }
    // Runs in the order added, not by due time: calls due at 1.2 and then 1.1 run in that order at
    // 1.3. An earlier call may have removed a later one's owner, hence the test. Unlike for
    // routines, this loop does not ask whether the object is active.
    for (DelayedCall& call : due)
        if (!call.owner->destroyed_) call.owner->runCall(call.name);
}

// Ends an object and then its children, parent first, but frees nothing: the entries go to the
// removed lists for forgetRemoved, and destroyPending erases the tree afterwards.
void Scene::finishObject(GameObject& object) {
    if (physics_) physics_->objectRemoved(object);
    for (auto& c : object.components_) {
        if (c->destroyed_) continue;
        // Set before onDestroy, so that addRoutine and addDelayedCall refuse the component from
        // here on.
        c->destroyed_ = true;
        schedule_.removed(*c);
        object.componentsChanged();
        stopRoutines(*c);
        calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                                    [&](const DelayedCall& d) { return d.owner == c.get(); }),
                     calls_.end());
        // A component still waiting for its onCreate gets no onDestroy either.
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
    // An onDestroy may mark further objects; they form the next batch and still go in this frame.
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(pendingDestroy_);
        // Only the topmost marked objects need removing; their subtrees go with them.
        std::unordered_set<GameObject*> marked(batch.begin(), batch.end());
        // With A, its child B and an unrelated C marked, this keeps A and C. Finishing B on its
        // own as well would handle it twice and touch it after A had freed it.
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
            // Erasing the owning pointer frees the object with its whole subtree. Its parent is
            // still alive here, because no object in `top` lies under another marked one.
            auto& list = o->siblings();
            list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& u) { return u.get() == o; }),
                       list.end());
        }
    }
}

void Scene::forgetRemoved() {
    const auto made = [](const Component* c) { return c->order_; };
    // Objects were finished in tree order, which need not be creation order, so components
    // numbered 5 and 2 are sorted to 2 and 5 before they are looked up in the ordered registry.
    std::sort(removedComponents_.begin(), removedComponents_.end(), creation::earlierMade);
    creation::dropInOrder(components_, removedComponents_, made);
    schedule_.forget(removedComponents_);
    const auto serial = [](const GameObject* o) { return o->serial_; };
    std::sort(removedObjects_.begin(), removedObjects_.end(),
              [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
    creation::dropInOrder(objects_, removedObjects_, serial);
    // Reads the flag of each entry, so it has to run before the objects are freed.
    std::erase_if(tagged_, [](const GameObject* o) { return o->finished_; });
    removedComponents_.clear();
    removedObjects_.clear();
}

// Closes the holes that moveSurvivorsTo leaves: entries set to null there, and any already
// finished.
void Scene::compactRegistries() {
    std::erase_if(objects_, [](const GameObject* o) { return !o || o->finished_; });
    std::erase_if(tagged_, [](const GameObject* o) { return !o || o->finished_; });
    const auto gone = [](const Component* c) { return !c || c->destroyed_; };
    std::erase_if(components_, gone);
    schedule_.compact();
}

void Scene::registerTree(GameObject& object) {
    object.scene_ = this;
    object.stateVersion_ = 0;  // worked out against the other scene's versions
    ++hooksVersion_;
    // Appended regardless of serial; moveSurvivorsTo sorts the list once all trees are in.
    objects_.push_back(&object);
    if (object.tagged_) listTagged(object);
    for (auto& c : object.components_)
        if (!c->destroyed_) components_.push_back(c.get());
    schedule_.movedIn(object);
    for (auto& child : object.children_) registerTree(*child);
}

// Only roots are asked whether they survive; a child goes where its root goes. A root already
// marked for removal stays behind with this scene.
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
    ++hooksVersion_;
    // Collected during the walk, so that routines and delayed calls can be picked by owner
    // afterwards.
    std::unordered_set<Component*> moved;
    for (auto& root : moving) {
        std::vector<GameObject*> stack{root.get()};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            // Every object of the tree leaves this world, as on removal; the children's
            // bodies are not left behind in a world that is about to go.
            if (physics_) physics_->objectRemoved(*o);
            // Set to null rather than erased, leaving one compaction at the end instead of
            // shifting the list for each object.
            std::replace(objects_.begin(), objects_.end(), o, static_cast<GameObject*>(nullptr));
            if (o->tagged_)
                std::replace(tagged_.begin(), tagged_.end(), o, static_cast<GameObject*>(nullptr));
            for (auto& c : o->components_) {
                moved.insert(c.get());
                std::replace(components_.begin(), components_.end(), c.get(),
                             static_cast<Component*>(nullptr));
                schedule_.movedOut(*c);
            }
            for (auto& child : o->children_) stack.push_back(child.get());
        }
    }
    for (RoutineEntry& e : routines_)
        if (e.handle && moved.count(e.owner)) {
            next.routines_.push_back(e);
            // The coroutine now belongs to `next`; without clearing the handle here, this scene's
            // unload would destroy it too.
            e.handle = {};
            routinesEnded_ = true;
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
    // Serials are shared by all scenes, so a survivor with serial 4 lands ahead of the new scene's
    // 20 and 21.
    std::sort(next.objects_.begin(), next.objects_.end(),
              [](GameObject* a, GameObject* b) { return a->serial_ < b->serial_; });
    compactRegistries();
}

void Scene::unload() {
    if (unloading_) return;
    // Never reset: destroy ignores requests from now on, and a second unload returns at once.
    unloading_ = true;
    // Every body leaves the world whole before the components go: destroyed one collider
    // at a time, a body's fixtures cost time quadratic in their number (a course of 100,000
    // pegs on one body took more than a minute to leave).
    if (physics_)
        for (GameObject* o : objects_)
            if (o) physics_->objectRemoved(*o);
    // By index: an onDestroy may create objects, which grows the registry under us.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        // The loop reads the size anew each round, so components added by an onDestroy are reached
        // and ended as well.
        if (!c || c->destroyed_) continue;
        c->destroyed_ = true;
        c->owner_->componentsChanged();
        if (c->created_) c->onDestroy();
    }
    // Destroying a coroutine destroys its locals, so this comes while the owner components still
    // exist.
    for (RoutineEntry& e : routines_)
        if (e.handle) e.handle.destroy();
    routines_.clear();
    calls_.clear();
    components_.clear();
    schedule_.clear();
    objects_.clear();
    tagged_.clear();
    removedObjects_.clear();
    removedComponents_.clear();
    pendingDestroy_.clear();
    pendingCreate_.clear();
    // Frees the whole tree, only after the lists of plain pointers into it are empty.
    roots_.clear();
    // The world goes last, so it still exists while the objects and their components are freed.
    physics_.reset();
}

}  // namespace engine
