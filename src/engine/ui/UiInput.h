#pragma once
// Pointer and keyboard input for the UI of the active scene.
//
// A press goes to the topmost raycast target under the pointer (the last one drawn,
// in hierarchy order, inside every clipping ancestor) and then to the nearest object on
// its parent chain that handles it: a PointerPressHandler acts on the press; a Button
// clicks when the release is on the same button; a Slider follows the pointer; an
// InputField takes the focus; a drag inside a ScrollView scrolls it and cancels the
// click.
//
// While a ModalLayer is shown, every press, drag, wheel turn, text and key goes to it
// alone (see ModalLayer.h): Escape calls its onBack and is no back-button press.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"

namespace engine {

class Scene;
class GameObject;

// `letter`: a letter key ('a' to 'z'), which goes to engine::keys when no field is typed in.
enum class Key { backspace, enter, escape, tab, letter };

class UiInput {
public:
    // Positions are in reference pixels (1080 x 1920).
    void pointerDown(Scene& scene, Vec2 p);
    void pointerMove(Scene& scene, Vec2 p);
    void pointerUp(Scene& scene, Vec2 p);
    void wheel(Scene& scene, Vec2 p, float steps);
    void text(Scene& scene, const std::string& utf8);
    void key(Scene& scene, Key key, char letter = 0);

    // Escape (the phone's back button) in the current frame.
    bool backPressed() const { return backPressed_; }
    void beginFrame();

    // The topmost object that takes pointer input at p, or null. With `lookedAt`, the
    // number of objects the test looked at goes there (hidden subtrees and those below a
    // clipping object that p lies outside are not).
    static GameObject* hitTest(Scene& scene, Vec2 p, std::size_t* lookedAt = nullptr);
    // The object whose middle a scripted click uses.
    static Vec2 middleOf(const GameObject& object);

private:
    // An object a press took hold of, found again without a walk of the scene.
    class Held {
    public:
        void take(GameObject* object) {
            object_ = object;
            taken_ = object != nullptr;
        }
        void release() { take(nullptr); }
        // Something was taken, whether or not it is still there.
        bool taken() const { return taken_; }
        // The object while it exists in `scene` (during the frame of its removal too).
        GameObject* in(const Scene& scene) const;

    private:
        ObjectRef object_;
        bool taken_ = false;
    };

    Held pressedButton_;
    Held draggedSlider_;
    Held scrollView_;
    Vec2 pressAt_{};
    float lastY_ = 0.0f;
    bool dragging_ = false;
    bool down_ = false;
    bool backPressed_ = false;
};

}  // namespace engine
