/*
 * Polls a condition each frame and switches a button between its own colours and a dim look, with
 * a hint shown beside the dim one. AddButtonHint creates the label and the component and fills in
 * its fields; the first frame then records the button's colours, which are put back whenever the
 * condition clears.
 */
#include "game/scenes/ButtonHint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/scenes/UiKit.h"

namespace game {

// Must run before the first dimming, otherwise the dim colours would be recorded as the button's
// own. It waits for a frame because button is assigned only after the component has been added.
void ButtonHint::capture() {
    captured_ = true;
    if (!button) return;
    fill_ = button->gameObject().getComponent<engine::Image>();
    if (fill_) fillColor_ = fill_->tint;
    for (engine::GameObject* child : button->gameObject().children())
        if (auto* l = child->getComponent<engine::TextLabel>()) {
            label_ = l;
            labelColor_ = l->color;
            break;
        }
}

void ButtonHint::onFrame() {
    if (!captured_) capture();
    const bool dim = disabled && disabled();
    if (hint) hint->setActive(dim);
    // The colours are written only when the state changes.
    if (dim == dimmed_) return;
    dimmed_ = dim;
    // The theme's raised panel colour and dim text: the look of a control at rest.
    if (fill_) fill_->tint = dim ? theme::panelLight : fillColor_;
    if (label_) label_->color = dim ? theme::textDim : labelColor_;
}

ButtonHint& AddButtonHint(engine::Scene& scene, engine::Button& button, engine::GameObject& hintArea,
                          const std::string& hintText, std::function<bool()> disabled) {
    engine::GameObject& hint = MakeLabel(scene, &hintArea, button.gameObject().name() + "Hint", hintText,
                                         theme::fontSmall, theme::textDim);
    engine::rectOf(hint)->place({0.5f, 1.0f}, {900, 70}, {0, -20}, {0.5f, 1.0f});
    hint.setActive(false);
    auto& component = scene.createObject(button.gameObject().name() + "Look").addComponent<ButtonHint>();
    component.button = &button;
    component.hint = &hint;
    component.disabled = std::move(disabled);
    return component;
}

}  // namespace game
