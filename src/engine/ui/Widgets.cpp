/*
 * Keeps slider values in range and field text within its code-point limit, raising change events
 * only when the stored result differs. Dragging ends in setValue, typing and deleting in setText;
 * the WithoutNotify setters apply the same limits silently. Focus changes keep a count shared by
 * all fields in step with each field's flag.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>

namespace engine {

void Slider::setValue(float v) {
    float clamped = std::clamp(v, minValue, maxValue);
    if (clamped == value_) return;
    value_ = clamped;
    onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) {
    value_ = std::clamp(v, minValue, maxValue);
}

void Slider::setFromPosition(float x, float rectX, float rectW) {
    if (rectW <= 0) return;
    // With x 150, rectX 100 and rectW 200, t is 0.25, so a 0 to 10 range gives 2.5.
    float t = std::clamp((x - rectX) / rectW, 0.0f, 1.0f);
    setValue(minValue + t * (maxValue - minValue));
}

std::size_t utf8Length(const std::string& s) {
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string utf8Truncate(const std::string& s, std::size_t limit) {
    std::size_t points = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // Cutting only at the next lead byte keeps the last character whole: "éa" with limit 1
            // returns both bytes of é.
            if (points == limit) return s.substr(0, i);
            ++points;
        }
    }
    return s;
}

void InputField::setText(const std::string& text) {
    std::string limited =
        characterLimit > 0 ? utf8Truncate(text, static_cast<std::size_t>(characterLimit)) : text;
    if (limited == text_) return;
    text_ = std::move(limited);
    onValueChanged.invoke(text_);
}

void InputField::setTextWithoutNotify(const std::string& text) {
    text_ = characterLimit > 0 ? utf8Truncate(text, static_cast<std::size_t>(characterLimit)) : text;
}

void InputField::insert(const std::string& utf8) {
    // At the limit the addition is cut off again, so no event is raised.
    setText(text_ + utf8);
}

void InputField::backspace() {
    if (text_.empty()) return;
    std::size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    setText(text_.substr(0, i));
}

void InputField::submit() {
    // Listeners run while the field still has the focus.
    onEndEdit.invoke(text_);
    blur();
}

InputField::~InputField() {
    if (focused_) --focusedCount_;
}

void InputField::focus() {
    if (focused_) return;
    focused_ = true;
    ++focusedCount_;
    if (keyboardStart) keyboardStart();
}

void InputField::blur() {
    if (!focused_) return;
    focused_ = false;
    --focusedCount_;
    if (keyboardStop) keyboardStop();
}

}  // namespace engine
