/*
 * Builds themed UI objects from engine components and hands back the object, or one of its
 * components, for the caller to place and wire. Anchors run from 0 to 1 across the parent from its
 * top-left corner, with y growing downwards, so a negative y offset moves a control up. Most
 * builders finish their work at once, but a progress bar needs upkeep: MakeSlider gives it a
 * "Fill" child, and SliderFill finds that child by name and turns the slider's value into its
 * right anchor.
 */
#include "game/scenes/UiKit.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"
#include "game/shell/ButtonAudio.h"

namespace game {

using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::TextLabel;

engine::GameObject& MakeButton(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                               const std::string& label, const ButtonStyle& style) {
    GameObject& object = scene.createObject(name, parent);
    object.addComponent<RectTransform>().place({0.5f, 0.5f}, style.size);
    auto& image = object.addComponent<Image>();
    image.shape = Image::Shape::rounded;
    image.cornerRadius = style.cornerRadius;
    image.tint = style.fill;
    auto& button = object.addComponent<engine::Button>();
    // The click listener holds this component by reference. That works because the audio and the
    // button belong to the same object; a listener placed on another object's button would need
    // its own guarantee of lifetime.
    auto& audio = object.addComponent<ButtonAudio>();
    // The click sound comes first so that an action that changes the scene still
    // starts it on the click-sound object, which survives scene changes.
    button.onClick.addListener([&audio] { audio.PlayAudio(); });

    GameObject& caption = scene.createObject("Text", &object);
    caption.addComponent<RectTransform>().stretch(16, 8, 16, 8);
    auto& text = caption.addComponent<TextLabel>();
    text.text = label;
    text.fontSize = style.fontSize;
    text.color = style.textColor;
    text.bold = true;
    // The caption stays on one line, so a long label has to be matched by a wider style.size or a
    // smaller font.
    text.wrap = false;
    return object;
}

engine::GameObject& MakeLabel(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                              const std::string& text, float fontSize, engine::Color color) {
    GameObject& object = scene.createObject(name, parent);
    object.addComponent<RectTransform>().place({0.5f, 0.5f}, {900.0f, 120.0f});
    auto& label = object.addComponent<TextLabel>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    return object;
}

engine::GameObject& MakePanel(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                              engine::Color fill) {
    GameObject& object = scene.createObject(name, parent);
    object.addComponent<RectTransform>().stretch();
    object.addComponent<Image>().tint = fill;
    return object;
}

engine::GameObject& MakeSlider(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                               const SliderStyle& style) {
    GameObject& object = scene.createObject(name, parent);
    object.addComponent<RectTransform>().place({0.5f, 0.5f}, style.size);
    // The knob form stops here: it gets no Image, "Fill" child or SliderFill, and style.track and
    // style.fill have no effect on it.
    if (style.knob) {
        object.addComponent<engine::Slider>();
        return object;
    }
    auto& track = object.addComponent<Image>();
    track.shape = Image::Shape::rounded;
    // Half the height turns the ends into semicircles: a bar 80 high gets a radius of 40. The fill
    // uses the same radius so that its left end follows the track's.
    track.cornerRadius = style.size.y * 0.5f;
    track.tint = style.track;
    object.addComponent<engine::Slider>().setEnabled(false);

    GameObject& fill = scene.createObject("Fill", &object);
    auto& fillRect = fill.addComponent<RectTransform>();
    // Both anchors start on the left edge and span the full height. With sizeDelta at zero the
    // fill is exactly as large as the area between its anchors, so it begins with no width and
    // SliderFill only has to move anchorMax.x. A non-zero sizeDelta.x would add a fixed width to
    // every value.
    fillRect.anchorMin = {0.0f, 0.0f};
    fillRect.anchorMax = {0.0f, 1.0f};
    fillRect.pivot = {0.0f, 0.5f};
    fillRect.sizeDelta = {0.0f, 0.0f};
    auto& fillImage = fill.addComponent<Image>();
    fillImage.shape = Image::Shape::rounded;
    fillImage.cornerRadius = style.size.y * 0.5f;
    fillImage.tint = style.fill;
    fillImage.raycastTarget = false;
    object.addComponent<SliderFill>();
    return object;
}

engine::Button& MakeRowButton(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                              const std::string& text, float left, float bottom, float width,
                              engine::Color fill, engine::Color ink) {
    ButtonStyle style;
    style.size = {width, theme::buttonHeight};
    style.fill = fill;
    style.textColor = ink;
    GameObject& o = MakeButton(scene, parent, name, text, style);
    // Replaces the centred placement from MakeButton. Anchor and pivot are both the bottom-left
    // corner, and y grows downwards, so `bottom` is negated: left 40 and bottom 60 give the offset
    // {40, -60}, which puts the button's lower edge 60 above the parent's.
    engine::rectOf(o)->place({0.0f, 1.0f}, style.size, {left, -bottom}, {0.0f, 1.0f});
    return *o.getComponent<engine::Button>();
}

engine::GameObject& MakeTileGrid(engine::Scene& scene, engine::GameObject* parent,
                                 const std::string& areaName, const std::string& containerName,
                                 const TileGridStyle& style) {
    GameObject& area = scene.createObject(areaName, parent);
    area.addComponent<RectTransform>().stretch();
    auto& backdrop = area.addComponent<Image>();
    backdrop.shape = Image::Shape::rounded;
    backdrop.cornerRadius = theme::radiusLarge;
    backdrop.tint = theme::panel;

    GameObject& viewport = scene.createObject(areaName + "Scroll", &area);
    const float pad = style.padding;
    viewport.addComponent<RectTransform>().stretch(pad, pad, pad, pad);
    GameObject& grid = scene.createObject(containerName, &viewport);
    grid.addComponent<RectTransform>().stretch();
    auto& layout = grid.addComponent<engine::LayoutGroup>();
    layout.kind = engine::LayoutGroup::Kind::grid;
    layout.cellSize = style.cell;
    layout.spacing = style.spacing;
    // The same padding is applied a second time, inside the scrolled content, so tiles at the edge
    // start two paddings in from the area's border. With a padding of 12 that is 24. The outer one
    // stays put while the inner one belongs to the grid.
    layout.paddingLeft = layout.paddingRight = layout.paddingTop = layout.paddingBottom = pad;
    layout.centreRows = style.centreRows;
    // Created after its content so that its first layout already sees the grid.
    viewport.addComponent<engine::ScrollView>().content = &grid;
    return grid;
}

// Looks up the slider and the fill on every call, so it keeps no pointers that could go stale. If
// either is missing, nothing changes; renaming the "Fill" child would therefore stop the bar from
// moving without any error.
void SliderFill::sync() {
    auto* slider = gameObject().getComponent<engine::Slider>();
    GameObject* fill = gameObject().findChild("Fill");
    if (!slider || !fill) return;
    const float span = slider->maxValue - slider->minValue;
    // Maps the value to its share of the range: 12.5 in a range of 10 to 20 gives 0.25, which
    // fills 200 of an 800 wide track. Values outside the range are held at the ends, and an empty
    // or reversed range shows an empty bar instead of dividing by zero.
    const float t = span > 0.0f ? std::clamp((slider->value() - slider->minValue) / span, 0.0f, 1.0f) : 0.0f;
    if (RectTransform* r = engine::rectOf(*fill)) r->anchorMax.x = t;
}

// Adds a new RectTransform rather than looking one up, so it suits a bare object; those from the
// Make builders already have one and are placed through rectOf.
engine::RectTransform& PlaceTop(engine::GameObject& o, float top, engine::Vec2 size) {
    return o.addComponent<engine::RectTransform>().place({0.5f, 0.0f}, size, {0, top}, {0.5f, 0.0f});
}

}  // namespace game
