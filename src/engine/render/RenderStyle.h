#pragma once
// The colours the renderer itself chooses: the clear colour, the bars beside the 9:16
// screen, and the parts of controls that have no image of their own (slider track and
// knob, input field text and caret, the house-ad overlay). The defaults match the
// game's night-blue theme; the app may set the theme's own values.
#include "engine/image/Color.h"

namespace engine {

struct RenderStyle {
    Color background{0.071f, 0.086f, 0.165f, 1.0f};
    Color letterbox{0.020f, 0.024f, 0.051f, 1.0f};
    Color sliderTrack{0.204f, 0.243f, 0.416f, 1.0f};
    Color sliderFill{1.0f, 0.757f, 0.224f, 1.0f};
    Color sliderKnob{0.965f, 0.969f, 1.0f, 1.0f};
    Color inputText{0.965f, 0.969f, 1.0f, 1.0f};
    Color caret{1.0f, 0.757f, 0.224f, 1.0f};
    Color overlayDim{0.031f, 0.035f, 0.078f, 0.92f};
    Color overlayCard{0.145f, 0.173f, 0.314f, 1.0f};
    Color overlayAccent{1.0f, 0.757f, 0.224f, 1.0f};
    Color overlayText{0.965f, 0.969f, 1.0f, 1.0f};
    Color overlayTextDim{0.690f, 0.722f, 0.851f, 1.0f};
    Color shadow{0.0f, 0.0f, 0.0f, 0.35f};
};

}  // namespace engine
