#include "engine/ui/UiInput.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/BackButton.h"
#include "engine/ui/Keys.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ModalLayer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/ShownWalk.h"
#include "engine/ui/Widgets.h"

namespace engine {
namespace {
constexpr float kDragThreshold = 24.0f;  // reference pixels before a press becomes a drag
constexpr float kWheelStep = 120.0f;

bool takesPointer(const GameObject& o) {
    for (const Graphic* g : o.getComponents<Graphic>())
        if (g->enabled() && g->raycastTarget) return true;
    return o.getComponent<Button>() || o.getComponent<PointerPressHandler>() || o.getComponent<Slider>() ||
           o.getComponent<InputField>();
}

template <class T>
T* upChain(GameObject* o) {
    for (; o; o = o->parent())
        if (T* t = o->getComponent<T>(); t && t->enabled()) return t;
    return nullptr;
}

// The first object up the chain that handles a press, and what it is.
GameObject* pressReceiver(GameObject* o) {
    for (; o; o = o->parent())
        if (o->getComponent<PointerPressHandler>() || o->getComponent<Button>() ||
            o->getComponent<Slider>() || o->getComponent<InputField>())
            return o;
    return nullptr;
}
}  // namespace

namespace {
// One hit test: looks at the shown objects in hierarchy order, the last one that takes the
// pointer at `at` being on top.
struct HitTest {
    Vec2 at;
    GameObject* hit = nullptr;
    std::size_t looked = 0;

    // Whether the walk goes on into the object's children.
    bool operator()(GameObject& o) {
        ++looked;
        const RectTransform* rt = rectOf(o);
        if (!rt) return true;
        // The cheap test first: most objects are nowhere near the pointer.
        const bool inside = rt->rect().contains(at) && rt->clipRect().contains(at);
        if (inside && takesPointer(o)) hit = &o;
        // Nothing below a clipping object lies outside its rectangle or its own clip.
        if (rt->clipsChildren && !inside) return false;
        // Nor can a grid's tile a row or more from the point be hit, or anything below
        // one that clips its children.
        LayoutGroup::IndexRange near;
        const LayoutGroup* grid = o.getComponent<LayoutGroup>();
        if (!grid || !grid->rowsNear(rt->rect(), at.y, at.y, near)) return true;
        walkGridChildren(
            o, near,
            [](const GameObject& child) {
                const RectTransform* tile = rectOf(child);
                return tile && tile->clipsChildren;
            },
            *this);
        return false;
    }
};
}  // namespace

GameObject* UiInput::hitTest(Scene& scene, Vec2 p, std::size_t* lookedAt) {
    const RectTransform::Memo placed;  // a hit test moves nothing
    // Hidden and removed subtrees are skipped whole, and so is what lies below a clipping
    // object that the point is outside of: a long list costs a look at each tile at most.
    HitTest test{p};
    walkShown(scene, test);
    if (lookedAt) *lookedAt = test.looked;
    return test.hit;
}

Vec2 UiInput::middleOf(const GameObject& object) {
    const RectTransform* rt = rectOf(object);
    return rt ? rt->rect().centre() : Vec2{kReferenceWidth * 0.5f, kReferenceHeight * 0.5f};
}

GameObject* UiInput::Held::in(const Scene& scene) const {
    GameObject* object = object_.get();
    return object && &object->scene() == &scene ? object : nullptr;
}

void UiInput::pointerDown(Scene& scene, Vec2 p) {
    down_ = true;
    dragging_ = false;
    pressAt_ = p;
    lastY_ = p.y;
    pressedButton_.release();
    draggedSlider_.release();
    scrollView_.release();
    GameObject* hit = hitTest(scene, p);
    // Under a dialog or a picker the press lands on nothing of the screen beneath.
    if (!ModalLayer::reaches(scene, hit)) hit = nullptr;
    if (ScrollView* sv = upChain<ScrollView>(hit)) scrollView_.take(&sv->gameObject());

    // A press elsewhere ends the editing of a focused field.
    InputField* field = upChain<InputField>(hit);
    if (InputField::anyFocused())
        for (GameObject* o : scene.hierarchy())
            if (InputField* f = o->getComponent<InputField>(); f && f != field && f->focused()) f->submit();

    GameObject* receiver = pressReceiver(hit);
    if (!receiver) return;
    for (PointerPressHandler* h : receiver->getComponents<PointerPressHandler>())
        if (h->enabled() && h->onPress) h->onPress();
    if (Button* b = receiver->getComponent<Button>(); b && b->interactable) {
        b->pressed_ = true;
        pressedButton_.take(receiver);
    }
    if (Slider* s = receiver->getComponent<Slider>()) {
        draggedSlider_.take(receiver);
        Rect r = rectOf(*receiver)->rect();
        s->setFromPosition(p.x, r.x, r.w);
    }
    if (InputField* f = receiver->getComponent<InputField>()) f->focus();
}

void UiInput::pointerMove(Scene& scene, Vec2 p) {
    if (!down_) return;
    if (GameObject* o = draggedSlider_.in(scene)) {
        if (!ModalLayer::reaches(scene, o)) return;
        if (Slider* s = o->getComponent<Slider>()) {
            Rect r = rectOf(*o)->rect();
            s->setFromPosition(p.x, r.x, r.w);
        }
        return;
    }
    if (!dragging_ && std::fabs(p.y - pressAt_.y) > kDragThreshold && scrollView_.taken()) {
        dragging_ = true;
        if (GameObject* b = pressedButton_.in(scene))
            if (Button* button = b->getComponent<Button>()) button->pressed_ = false;
        pressedButton_.release();
    }
    if (dragging_)
        if (GameObject* o = scrollView_.in(scene); o && ModalLayer::reaches(scene, o))
            if (ScrollView* sv = o->getComponent<ScrollView>()) sv->scrollBy(lastY_ - p.y);
    lastY_ = p.y;
}

void UiInput::pointerUp(Scene& scene, Vec2 p) {
    if (!down_) return;
    down_ = false;
    GameObject* pressed = pressedButton_.in(scene);
    pressedButton_.release();
    draggedSlider_.release();
    scrollView_.release();
    if (!pressed) return;
    Button* button = pressed->getComponent<Button>();
    if (!button) return;
    button->pressed_ = false;
    // A dialog that opened since the press holds the input now.
    if (!ModalLayer::reaches(scene, pressed)) return;
    // The click needs the release on the same button, and the button still live.
    for (GameObject* o = hitTest(scene, p); o; o = o->parent())
        if (o == pressed) {
            if (pressed->activeInHierarchy() && !pressed->isBeingDestroyed()) button->click();
            return;
        }
}

void UiInput::wheel(Scene& scene, Vec2 p, float steps) {
    GameObject* hit = hitTest(scene, p);
    if (!ModalLayer::reaches(scene, hit)) return;
    if (ScrollView* sv = upChain<ScrollView>(hit)) sv->scrollBy(-steps * kWheelStep);
}

void UiInput::text(Scene& scene, const std::string& utf8) {
    if (!InputField::anyFocused()) return;
    for (GameObject* o : scene.hierarchy())
        if (InputField* f = o->getComponent<InputField>(); f && f->focused() && o->activeInHierarchy()) {
            if (ModalLayer::reaches(scene, o)) f->insert(utf8);
            return;
        }
}

void UiInput::beginFrame() {
    backPressed_ = false;
    backbutton::beginFrame();
    keys::beginFrame();
}

void UiInput::key(Scene& scene, Key key, char letter) {
    if (key == Key::letter) {
        // A letter is a screen's shortcut: none reaches a screen under a dialog or picker.
        if (!InputField::anyFocused() && !ModalLayer::topmost(scene)) keys::press(letter);
        return;
    }
    if (key == Key::escape) {
        // A dialog or picker on top answers Escape itself; the screens beneath never see it.
        if (ModalLayer* layer = ModalLayer::topmost(scene)) {
            if (layer->onBack) layer->onBack();
            return;
        }
        backPressed_ = true;
        backbutton::press();
        return;
    }
    if (!InputField::anyFocused()) return;
    for (GameObject* o : scene.hierarchy())
        if (InputField* f = o->getComponent<InputField>(); f && f->focused() && o->activeInHierarchy()) {
            if (!ModalLayer::reaches(scene, o)) return;
            if (key == Key::backspace) f->backspace();
            if (key == Key::enter) f->submit();
            return;
        }
}

}  // namespace engine
