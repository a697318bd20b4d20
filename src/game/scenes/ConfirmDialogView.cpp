/*
 * Builds the dialog as a tree of cover, card, message and two buttons, with the ConfirmDialog
 * component sitting on the cover. That component receives pointers to the three labels, and both
 * buttons and the back action end in its Answer. The whole tree is switched off before the
 * component is returned.
 */
#include "game/scenes/ConfirmDialogView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/ModalLayer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/scenes/UiKit.h"
#include "game/shell/ConfirmDialog.h"

namespace game {

ConfirmDialog& BuildConfirmDialog(engine::Scene& scene, engine::GameObject& parent) {
    // The cover catches every press, so nothing beneath is touched by a stray one.
    engine::GameObject& cover = MakePanel(scene, &parent, "confirmDialog", theme::overlayDim);
    auto& dialog = cover.addComponent<ConfirmDialog>();
    // Going back counts as No. The captured reference stays good because the dialog and this layer
    // belong to the same cover object.
    cover.addComponent<engine::ModalLayer>().onBack = [&dialog] { dialog.Answer(false); };

    engine::GameObject& card = scene.createObject("confirmCard", &cover);
    card.addComponent<engine::RectTransform>().place({0.5f, 0.5f}, {920, 620});
    auto& cardImage = card.addComponent<engine::Image>();
    cardImage.shape = engine::Image::Shape::rounded;
    cardImage.cornerRadius = theme::radiusLarge;
    cardImage.tint = theme::panel;
    cardImage.outlineWidth = 4.0f;
    cardImage.outlineColor = theme::panelLight;

    engine::GameObject& message = MakeLabel(scene, &card, "confirmMessage", "", theme::fontHeading * 0.75f);
    engine::rectOf(message)->place({0.5f, 0.0f}, {820, 300}, {0, 60}, {0.5f, 0.0f});
    message.getComponent<engine::TextLabel>()->bold = true;
    dialog.messageText = message.getComponent<engine::TextLabel>();

    constexpr float buttonWidth = 380.0f;
    ButtonStyle no;
    no.size = {buttonWidth, theme::buttonHeight};
    no.fill = theme::panelLight;
    no.textColor = theme::text;
    engine::GameObject& noButton = MakeButton(scene, &card, "confirmNoButton", "No", no);
    // Each button's centre is half a button plus half the spacing from the middle, so the gap
    // between the two is exactly theme::spacing.
    engine::rectOf(noButton)->place({0.5f, 1.0f}, no.size, {-(buttonWidth + theme::spacing) * 0.5f, -60},
                                    {0.5f, 1.0f});
    // Copied from the No style, so size and text colour match and only the fill differs.
    ButtonStyle yes = no;
    yes.fill = theme::danger;
    engine::GameObject& yesButton = MakeButton(scene, &card, "confirmYesButton", "Yes", yes);
    engine::rectOf(yesButton)->place({0.5f, 1.0f}, yes.size, {(buttonWidth + theme::spacing) * 0.5f, -60},
                                     {0.5f, 1.0f});
    // Relies on MakeButton naming its caption child "Text"; the result is dereferenced unchecked.
    dialog.noText = noButton.findChild("Text")->getComponent<engine::TextLabel>();
    dialog.yesText = yesButton.findChild("Text")->getComponent<engine::TextLabel>();
    noButton.getComponent<engine::Button>()->onClick.addListener([&dialog] { dialog.Answer(false); });
    yesButton.getComponent<engine::Button>()->onClick.addListener([&dialog] { dialog.Answer(true); });

    cover.setActive(false);
    return dialog;
}

}  // namespace game
