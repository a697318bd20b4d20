#pragma once
// Behaviour attached to a GameObject. The runtime calls the hooks below; a component
// overrides the ones it needs.
//
// onCreate   when the component is created (for objects built by a scene set-up or a
//            template: once the whole set-up or copy is built, in creation order, so
//            the references it wires are already in place)
// onStart    when its object is first active in the hierarchy, before its first
//            physics or frame tick
// onFrame, onPhysicsTick   every frame / fixed step while active
// onTrigger*, onContact*   physics events, delivered after each physics step
// onDestroy  when the object is removed (at the end of the frame)
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Scene;
class Collider2D;
struct Contact2D;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, its object active in the hierarchy and not being removed.
    bool isActiveAndEnabled() const;

    virtual void onCreate() {}
    virtual void onStart() {}
    // The base versions do nothing and mark the component as not needing the tick, so
    // the scene stops calling it (most components use neither).
    virtual void onFrame() { skipsFrame_ = true; }
    virtual void onPhysicsTick() { skipsPhysicsTick_ = true; }
    // Likewise for the physics events: a component that does not override a hook is not
    // called for it again (a course body holds hundreds of colliders).
    enum class PhysicsEvent { triggerEnter, triggerLeave, contactBegin, contactStay, contactEnd };
    virtual void onTriggerEnter(Collider2D& /*other*/) { skip(PhysicsEvent::triggerEnter); }
    virtual void onTriggerLeave(Collider2D& /*other*/) { skip(PhysicsEvent::triggerLeave); }
    virtual void onContactBegin(const Contact2D& /*contact*/) { skip(PhysicsEvent::contactBegin); }
    virtual void onContactStay(const Contact2D& /*contact*/) { skip(PhysicsEvent::contactStay); }
    virtual void onContactEnd(const Contact2D& /*contact*/) { skip(PhysicsEvent::contactEnd); }
    bool skips(PhysicsEvent e) const { return (skippedEvents_ & (1u << static_cast<unsigned>(e))) != 0; }
    // Whether the world calls it for `e` now: not skipped, and not quiet on it (see
    // listenForStays).
    bool hears(PhysicsEvent e) const {
        return ((skippedEvents_ | quietEvents_) & (1u << static_cast<unsigned>(e))) == 0;
    }
    // False while it is quiet on stays (listenForStays(false)).
    bool listensForStays() const { return (quietEvents_ & stayBit) == 0; }
    // Never raised by the 2D engine; kept so that components written for a 3D contact
    // compile and are visibly inert.
    virtual void onContact3D() {}
    virtual void onDestroy() {}

    // Starts a timed routine owned by this component; it runs at once to its first wait.
    void startRoutine(Routine routine);
    // Ends every routine of this component.
    void stopAllRoutines();

    // Delayed calls by name: register a method under a name, then invoke it later.
    void registerCall(const std::string& name, std::function<void()> fn);
    void invoke(const std::string& name, float delaySeconds);
    bool hasCall(const std::string& name) const { return calls_.count(name) != 0; }

    // Undoes stopFrameTicks: the component is back in the frame ticks in its place in
    // creation order, in the loop under way when its turn there is still to come, else
    // from the next loop on. For a component that sleeps between rare moments, woken by
    // whatever brings the moment (a component asleep has nothing to do in its ticks, so a
    // wake for nothing costs one tick and changes nothing).
    void resumeFrameTicks();

    bool started() const { return started_; }
    // Its place in creation order across the process (later components compare greater).
    std::uint64_t order() const { return order_; }
    // False for components that never tick (see skipTicks).
    bool ticks() const { return ticks_; }

protected:
    // For components whose onFrame and onPhysicsTick do nothing (drawables, colliders,
    // bodies, sound sources): the frame loop then passes over them without asking whether
    // they are active, which is most of its work in a scene of many static shapes. A
    // subclass of such a component that does tick calls resumeTicks().
    void skipTicks() { ticks_ = false; }
    void resumeTicks() { ticks_ = true; }
    // For a component whose onPhysicsTick has nothing more to do, ever (the base hook's
    // own mark): the schedule takes it out of the physics ticks after this tick.
    void stopPhysicsTicks() { skipsPhysicsTick_ = true; }
    // Likewise for onFrame: the schedule takes it out of the frame ticks after this tick.
    void stopFrameTicks() { skipsFrame_ = true; }
    // For a component whose onFrame has nothing to do while `object` stays hidden: it
    // leaves the frame ticks after this tick and resumes them when `object`'s own active
    // flag is next set. Refused (it keeps ticking) when `object` is active already or lives
    // in another scene. A component that may wake for nothing (the object shown and hidden
    // again before its turn) asks again.
    void stopFrameTicksUntilShown(const GameObject& object);
    // For a component whose onContactStay has nothing to do for a while (a stay comes
    // every step for every pair that touches, and most handlers look at only a few of
    // them): off, the world stops calling it for stays; on, it calls it again from the
    // next stay it delivers. Takes effect at once, also from inside an event call: a
    // component that goes quiet before its turn in the event being delivered is passed
    // over, one that listens again hears from the next event on. The other hooks are not
    // affected. Components listen from the start.
    void listenForStays(bool on);

private:
    friend class GameObject;
    friend class Scene;
    friend class TickSchedule;
    void runCall(const std::string& name);

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool ticks_ = true;
    bool created_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    // Not started and left out of the scene's pending starts because its object was not
    // active when last looked at; the object's activation puts it back.
    bool dormant_ = false;
    // Started, and out of the frame or physics tick list because its object was hidden when
    // the list's loop came to it; the object's showing puts it back in its place.
    bool offFrameTicks_ = false;
    bool offPhysicsTicks_ = false;
    bool waitsToShow() const { return dormant_ || offFrameTicks_ || offPhysicsTicks_; }
    // Creation order across the process: the order of the registry and of the tick lists.
    std::uint64_t order_ = 0;
    void skip(PhysicsEvent e) { skippedEvents_ |= 1u << static_cast<unsigned>(e); }
    unsigned skippedEvents_ = 0;
    static constexpr unsigned stayBit = 1u << static_cast<unsigned>(PhysicsEvent::contactStay);
    unsigned quietEvents_ = 0;  // a bit per hook, as skippedEvents_
    bool skipsFrame_ = false;
    bool skipsPhysicsTick_ = false;
    // Started, and out of the frame tick list because it stopped its frame ticks (or never
    // used them): resumeFrameTicks puts it back.
    bool stoppedFrameTicks_ = false;
    std::unordered_map<std::string, std::function<void()>> calls_;
};

}  // namespace engine
