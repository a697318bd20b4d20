#pragma once
// Builders for the themed controls that every screen uses, so that buttons, labels,
// panels and sliders look alike everywhere. Each returns the new object, placed at the
// centre of its parent with a default size; callers place it with rectOf(obj)->place(...)
// or ->stretch(...).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/image/Color.h"
#include "game/art/Theme.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Scene;
class Slider;
}  // namespace engine

namespace game {

struct ButtonStyle {
    engine::Vec2 size{theme::buttonWidth, theme::buttonHeight};
    engine::Color fill = theme::accent;
    engine::Color textColor = theme::textOnAccent;
    float fontSize = theme::fontButton;
    float cornerRadius = theme::radius;
};

// A button: Button + rounded Image on the object, its caption on a child "Text"
// (TextLabel), and a ButtonAudio whose PlayAudio runs on every click, before any
// listener added later. Add the action with
// `obj.getComponent<engine::Button>()->onClick.addListener(...)`.
engine::GameObject& MakeButton(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                               const std::string& label, const ButtonStyle& style = {});

// A text label (RectTransform + TextLabel), 900 x 120 by default.
engine::GameObject& MakeLabel(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                              const std::string& text, float fontSize = theme::fontBody,
                              engine::Color color = theme::text);

// Gives `o` a RectTransform of `size` whose top edge sits `top` pixels below the parent's
// top, centred across.
engine::RectTransform& PlaceTop(engine::GameObject& o, float top, engine::Vec2 size);

// A panel that fills its parent: RectTransform stretched + Image of `fill`.
engine::GameObject& MakePanel(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                              engine::Color fill = theme::panel);

struct SliderStyle {
    engine::Vec2 size{800.0f, 80.0f};
    // A slider that the player drags is drawn by the renderer (track, fill and knob).
    // Off: a progress bar, a rounded `track` with a `fill` child and no knob.
    bool knob = true;
    engine::Color track = theme::panelLight;
    engine::Color fill = theme::accent;
};

// A Slider (range 0..1). With a knob it is drawn by the renderer's slider look. As a
// progress bar its Slider is disabled, which keeps the renderer's knob away while the
// value still works, and it is drawn as a rounded track Image with a child "Fill" that
// a SliderFill keeps as wide as the value.
engine::GameObject& MakeSlider(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                               const SliderStyle& style = {});

// The layout the lobby's screens share: content inside the side margins and two rows of
// buttons at the bottom (each row given by its bottom edge, measured up from the bottom of
// the screen), the back button first in the lower row.
namespace screen {
inline constexpr float contentWidth = 1080.0f - 2 * theme::margin;
inline constexpr float lowerRow = theme::margin;
inline constexpr float upperRow = theme::margin + theme::buttonHeight + theme::spacing;
inline constexpr float backWidth = 300.0f;
inline constexpr float wideButton = contentWidth - backWidth - theme::spacing;
}  // namespace screen

// A button of the bottom rows, `width` wide: its bottom-left corner `left` from the
// parent's left edge and `bottom` up from its bottom edge. Returns its Button.
engine::Button& MakeRowButton(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                              const std::string& text, float left, float bottom, float width,
                              engine::Color fill, engine::Color ink);

struct TileGridStyle {
    engine::Vec2 cell{200.0f, 200.0f};
    engine::Vec2 spacing{theme::spacing * 0.5f, theme::spacing * 0.5f};
    // Around the grid inside the scroll view, and around the scroll view inside the area.
    float padding = theme::spacing * 0.5f;
    bool centreRows = true;
};

// A rounded area `areaName` filling its parent (the caller places it with rectOf) that
// holds a scroll view whose content `containerName` lays its children out in a grid;
// returns the container, the parent of the tiles.
engine::GameObject& MakeTileGrid(engine::Scene& scene, engine::GameObject* parent,
                                 const std::string& areaName, const std::string& containerName,
                                 const TileGridStyle& style);

// Keeps the "Fill" child of a progress bar as wide as its slider's value. Runs every
// frame, so values set without notification show too.
class SliderFill : public engine::Component {
public:
    void onStart() override { sync(); }
    void onFrame() override { sync(); }
    // Applies the slider's current value to the fill now.
    void sync();
};

}  // namespace game
