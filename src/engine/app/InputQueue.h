#pragma once
// Input gathered between frames (window events, script commands), delivered in the
// input step of the next frame.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiInput.h"

namespace engine {

struct InputEvent {
    enum class Kind { down, move, up, wheel, text, key, setText, setSlider };
    explicit InputEvent(Kind k, Vec2 p = {}) : kind(k), position(p) {}
    Kind kind;
    Vec2 position{};      // reference pixels
    float amount = 0.0f;  // wheel steps, slider value
    std::string text;     // text input, or the object name for setText/setSlider
    std::string value;    // setText: the new text
    Key key = Key::enter;
};

using InputQueue = std::vector<InputEvent>;

}  // namespace engine
