/*
 * Shows the first finishers on steps, driven from onFrame by the continue button's active flag and
 * the race record. The steps are built once, on the first frame they are to be seen, and fill()
 * then copies in the marbles as they cross. steps_ links the two: build() stores pointers to a
 * step's widgets there, and fill() marks an entry once it is written. over_ is a latch that
 * nothing here clears; ResultsBoard waits for it through over() before it takes the screen.
 */
#include "game/history/Podium.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/history/HistoryCommands.h"
#include "game/race/BallSpawner.h"
#include "game/race/RaceRecord.h"

namespace game {
namespace {

constexpr float kStepWidth = 270.0f;
constexpr float kDisc = 130.0f;
// Indexed by place, so entry 0 is the winner's. The steps are 270 wide with centres 290 apart,
// which leaves 20 between them, and their outer edges at 425 stay within the panel's half width of
// 450.
constexpr float kStepHeights[Podium::places] = {230.0f, 175.0f, 140.0f};
// Left to right: second, first, third.
constexpr float kStepX[Podium::places] = {0.0f, -290.0f, 290.0f};
constexpr engine::Color kStepColours[Podium::places] = {
    theme::accent, {0.788f, 0.820f, 0.902f, 1.0f}, {0.816f, 0.541f, 0.306f, 1.0f}};  // gold, silver, bronze

// The anchor is the middle of the parent's bottom edge, so a negative y offset moves the label up.
// The label comes out bold; a caller that wants it plain clears that on the returned reference.
engine::TextLabel& podiumLabel(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                               engine::Vec2 size, engine::Vec2 offset, float fontSize, engine::Color colour) {
    engine::GameObject& o = scene.createObject(name, &parent);
    o.addComponent<engine::RectTransform>().place({0.5f, 1.0f}, size, offset);
    auto& text = o.addComponent<engine::TextLabel>();
    text.fontSize = fontSize;
    text.color = colour;
    text.wrap = false;
    text.bold = true;
    return text;
}

}  // namespace

void Podium::onStart() {
    if (panel) panel->setActive(false);
    if (dim) dim->gameObject().setActive(false);
}

// Makes at most `places` steps and fewer for a small field: two marbles give two. onFrame takes an
// empty steps_ to mean not built yet, so this must run before fill() has anything to write to.
void Podium::build(std::size_t count) {
    engine::Scene& s = scene();
    if (auto* rect = engine::rectOf(*panel))
        rect->place({0.5f, 0.27f}, {width, height}, {0.0f, height / 2.0f});
    for (std::size_t i = 0; i < count && i < places; ++i) {
        const std::string n = std::to_string(i + 1);
        // Offsets from here on are centres measured from the panel's bottom edge. For the winner h
        // is 230: the step is centred at -30 - 115 = -145, its disc at -30 - 230 - 12 - 65 = -337
        // and its name at -30 - 230 - 24 - 130 - 36 = -420.
        const float h = kStepHeights[i], x = kStepX[i];
        const float bottom = -30.0f;  // from the panel's bottom edge
        engine::GameObject& step = s.createObject("podiumStep" + n, panel);
        step.addComponent<engine::RectTransform>().place({0.5f, 1.0f}, {kStepWidth, h},
                                                         {x, bottom - h / 2.0f});
        auto& block = step.addComponent<engine::Image>();
        block.shape = engine::Image::Shape::rounded;
        block.cornerRadius = theme::radiusSmall;
        block.tint = kStepColours[i];
        block.raycastTarget = false;
        engine::GameObject& number = s.createObject("podiumNumber" + n, &step);
        number.addComponent<engine::RectTransform>().place({0.5f, 0.0f}, {kStepWidth, 76.0f}, {0.0f, 44.0f});
        auto& digit = number.addComponent<engine::TextLabel>();
        digit.text = n;
        digit.fontSize = theme::fontButton;
        digit.bold = true;
        digit.color = theme::textOnAccent;

        Step view;
        view.time = &podiumLabel(s, step, "podiumTime" + n, {kStepWidth, 56.0f}, {0.0f, -34.0f},
                                 theme::fontSmall, theme::textOnAccent);
        view.time->bold = false;
        engine::GameObject& disc = s.createObject("podiumDisc" + n, panel);
        disc.addComponent<engine::RectTransform>().place({0.5f, 1.0f}, {kDisc, kDisc},
                                                         {x, bottom - h - 12.0f - kDisc / 2.0f});
        view.disc = &disc.addComponent<engine::Image>();
        view.disc->shape = engine::Image::Shape::circle;
        view.disc->glossy = true;
        view.disc->raycastTarget = false;
        // The disc stays hidden and the name reads "..." until fill() has a marble for this step.
        disc.setActive(false);
        view.name = &podiumLabel(s, *panel, "podiumName" + n, {kStepWidth + 20.0f, 64.0f},
                                 {x, bottom - h - 24.0f - kDisc - 36.0f}, theme::fontBody, theme::text);
        view.name->text = "...";
        view.name->color = theme::textDim;
        steps_.push_back(view);
    }
}

void Podium::fill() {
    const auto& finishes = record->finishes();
    // Finishes are in crossing order, so index i is both the place and the step. The loop stops at
    // the shorter list, and later frames pick up marbles that cross while the podium is up.
    for (std::size_t i = 0; i < steps_.size() && i < finishes.size(); ++i) {
        Step& step = steps_[i];
        if (step.filled) continue;
        step.filled = true;
        engine::GameObject& marble = *finishes[i].marble;
        step.name->text = marble.name();
        step.name->color = theme::text;
        step.time->text = FormatRaceTime(finishes[i].time) + " s";
        // A marble without a sprite renderer keeps the plain disc.
        if (auto* look = marble.getComponent<engine::SpriteRenderer>()) {
            step.disc->sprite = look->sprite;
            step.disc->tint = look->tint;
        }
        step.disc->gameObject().setActive(true);
    }
}

void Podium::onFrame() {
    if (!panel || !continueButton || !record || !spawner) return;
    const bool results = continueButton->activeSelf();
    // The veil follows the button alone, so it stays on after the podium is over. Its timer
    // restarts whenever the button hides; 0.1 s into the fade the alpha is 0.6 * 0.25 = 0.15 with
    // the default dimAlpha.
    if (dim) {
        if (dim->gameObject().activeSelf() != results) dim->gameObject().setActive(results);
        dimFor_ = results ? dimFor_ + engine::time::unscaledDeltaTime() : 0.0f;
        dim->tint.a = dimAlpha * std::min(1.0f, dimFor_ / 0.4f);
    }
    if (!results && shownFor_ > 0.0f) over_ = true;  // the photo finish took the screen
    // A race stopped without a winner has nobody to stand on the steps: the board at once.
    if (results && !record->hasWinner()) over_ = true;
    const bool shown = results && !over_;
    if (panel->activeSelf() != shown) panel->setActive(shown);
    // Until the results first appear, every frame is this one again (veil and panel hidden,
    // nothing timed): the whole race long, nothing here has anything to do.
    if (results)
        resultsSeen_ = true;
    else if (!resultsSeen_)
        stopFrameTicksUntilShown(*continueButton);
    if (!shown) return;
    if (steps_.empty()) build(spawner->marbles.size());
    fill();
    shownFor_ += engine::time::unscaledDeltaTime();
    // The panel is hidden in the same frame that over_ is set, so podium and board do not overlap.
    if (shownFor_ >= seconds) {
        over_ = true;
        panel->setActive(false);
    }
}

}  // namespace game
