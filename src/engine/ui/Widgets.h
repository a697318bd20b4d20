#pragma once
// The UI controls: image, text label, button, pointer-press handler, slider, input
// field. They hold state and raise events; drawing is the renderer's, pointer input
// reaches them through UiInput.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/image/Color.h"
#include "engine/image/Sprite.h"

namespace engine {

// A list of listeners. Listeners added while an event runs wait for the next one.
template <class... Args>
class Event {
public:
    void addListener(std::function<void(Args...)> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    void invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& fn : copy) fn(args...);
    }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

// Anything drawn in a UI rectangle; a raycast target stops pointer presses.
class Graphic : public Component {
public:
    bool raycastTarget = true;
};

class Image : public Graphic {
public:
    enum class Shape { rectangle, rounded, circle };
    Color tint{1, 1, 1, 1};
    std::shared_ptr<Sprite> sprite;
    Shape shape = Shape::rectangle;
    float cornerRadius = 24.0f;  // reference pixels, for Shape::rounded
    // An outline drawn inside the edge (0: none).
    float outlineWidth = 0.0f;
    Color outlineColor{0, 0, 0, 0.35f};
    // Shading that makes a circle look like a glossy ball (marbles).
    bool glossy = false;
};

class TextLabel : public Graphic {
public:
    enum class Align { left, centre, right };
    TextLabel() { raycastTarget = false; }
    std::string text;
    float fontSize = 48.0f;  // reference pixels
    Color color{1, 1, 1, 1};
    Align align = Align::centre;
    bool bold = false;
    bool wrap = true;
};

class Button : public Component {
public:
    Event<> onClick;
    bool interactable = true;
    bool pressed() const { return pressed_; }
    // Raises the click (as a press and release inside would).
    void click() {
        if (interactable) onClick.invoke();
    }

private:
    friend class UiInput;
    bool pressed_ = false;
};

// Acts on the press itself, not on the release.
class PointerPressHandler : public Component {
public:
    explicit PointerPressHandler(std::function<void()> onPress = {}) : onPress(std::move(onPress)) {}
    std::function<void()> onPress;
};

class Slider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamps to the range; raises onValueChanged when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // The value at a horizontal position inside `rect` (dragging).
    void setFromPosition(float x, float rectX, float rectW);

private:
    float value_ = 0.0f;
};

class InputField : public Component {
public:
    int characterLimit = 0;  // 0: no limit (counted in Unicode code points)
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Replaces the text as typing would: limited, raising onValueChanged when it changes.
    void setText(const std::string& text);
    void setTextWithoutNotify(const std::string& text);
    void insert(const std::string& utf8);
    void backspace();
    void submit();  // Enter: ends the edit

    ~InputField() override;
    bool focused() const { return focused_; }
    void focus();
    void blur();
    // Whether any input field of the process has the focus, so that the input passes
    // that look for the focused field can skip a large scene at once (main thread).
    static bool anyFocused() { return focusedCount_ > 0; }

    // The phone keyboard: the app sets these to start and stop text input.
    static inline std::function<void()> keyboardStart;
    static inline std::function<void()> keyboardStop;

private:
    std::string text_;
    bool focused_ = false;
    static inline int focusedCount_ = 0;
};

// Counts UTF-8 code points; cuts a string to `limit` of them.
std::size_t utf8Length(const std::string& s);
std::string utf8Truncate(const std::string& s, std::size_t limit);

}  // namespace engine
