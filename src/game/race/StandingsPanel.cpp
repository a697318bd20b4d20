/*
 * Draws the race order as one row per marble and moves the rows as the order changes. Each frame
 * tick onFrame takes the order from the standings, starts a flash when the count of lead changes
 * has moved, and passes on to layOut, which places and fills the rows. rows_ and shown_ run
 * parallel to the spawner's marbles, not to the places, so layOut first looks up a marble's index
 * there. While there are no rows, build is tried again on each tick and nothing is laid out.
 */
#include "game/race/StandingsPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/race/BallSpawner.h"
#include "game/race/RaceHudLayout.h"
#include "game/race/RaceStandings.h"

namespace game {
namespace {

engine::Color mix(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

constexpr engine::Color kRowBack{0.204f, 0.243f, 0.416f, 0.55f};
constexpr engine::Color kLeaderBack{0.204f, 0.243f, 0.416f, 0.85f};

}  // namespace

std::string StandingsPanel::ShortName(const std::string& name, std::size_t most) {
    std::size_t characters = 0;
    // A name of exactly `most` characters passes whole. With `most` at 10, the eleventh starting
    // byte finds the count at 10 and the name is cut before that byte, so a character of several
    // bytes is not split.
    for (std::size_t i = 0; i < name.size(); ++i) {
        // A byte that does not continue a character starts one.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80 && characters++ == most)
            return name.substr(0, i) + "\u2026";
    }
    return name;
}

void StandingsPanel::build() {
    // Without a spawner rows_ stays empty, and onFrame then stops before layOut, which uses
    // spawner unchecked.
    if (!makeRow || !spawner) return;
    for (engine::GameObject* marble : spawner->marbles) {
        RowView row = makeRow(gameObject());
        if (row.disc)
            if (const auto* look = marble->getComponent<engine::SpriteRenderer>()) {
                row.disc->sprite = look->sprite;
                row.disc->tint = look->tint;
            }
        if (row.name) row.name->text = ShortName(marble->name(), nameLength);
        const bool favourite = std::find(spawner->favourites.begin(), spawner->favourites.end(), marble) !=
                               spawner->favourites.end();
        if (favourite) {
            if (row.name) row.name->color = theme::accent;
            if (row.back) {
                row.back->outlineWidth = 4.0f;
                row.back->outlineColor = theme::accent;
            }
        }
        rows_.push_back(row);
    }
    shown_.assign(rows_.size(), {});
}

void StandingsPanel::onDestroy() {
    // Both settings belong to the screen, not to this panel, so they would otherwise stay as
    // layOut last wrote them.
    engine::screen::setColumnShift(0.0f);
    engine::screen::setUiBeyondColumn(false);
}

void StandingsPanel::onFrame() {
    if (!standings) return;
    if (rows_.empty()) build();
    if (rows_.empty()) return;
    const std::vector<engine::GameObject*>& order = standings->order();
    // The count is compared, not the leader, so a lead lost and won back between two ticks still
    // flashes.
    if (standings->leadChanges() != seenLeadChanges_) {
        seenLeadChanges_ = standings->leadChanges();
        flashed_ = standings->leader();
        flashLeft_ = flashSeconds;
    }
    flashLeft_ = std::max(0.0f, flashLeft_ - engine::time::deltaTime());
    layOut(order);
}

void StandingsPanel::layOut(const std::vector<engine::GameObject*>& order) {
    const RaceHudLayout layout = RaceHudLayout::For(rows_.size(), engine::screen::windowPixels());
    // Beside the course, the panel moves the course's column aside and draws in the room
    // it leaves.
    engine::screen::setColumnShift(layout.columnShift);
    engine::screen::setUiBeyondColumn(layout.beside);
    const float fontSize = theme::fontSmall * layout.rowScale;
    if (engine::RectTransform* rt = engine::rectOf(gameObject()))
        rt->place({0.0f, 0.0f}, {layout.panel.w, layout.panel.h}, {layout.panel.x, layout.panel.y},
                  {0.0f, 0.0f});
    // The share depends on the time passed, so the glide runs alike at different frame rates: 1/60
    // s gives 1 - e^(-1/3), about 0.28, and two ticks of half that length cover the same way.
    const float step = 1.0f - std::exp(-glideRate * engine::time::deltaTime());
    const std::vector<engine::GameObject*>& marbles = spawner->marbles;
    const bool reordered = order != lastOrder_;
    // The gaps are written again a few times a second, not every frame: each new text is
    // a new picture of it to render, and a figure that changes every frame cannot be read.
    gapsAge_ += engine::time::deltaTime();
    const bool refreshGaps = gapsAge_ >= gapRefreshSeconds || !placed_;
    if (refreshGaps) gapsAge_ = 0.0f;
    for (std::size_t place = 0; place < order.size(); ++place) {
        const std::size_t index = static_cast<std::size_t>(
            std::find(marbles.begin(), marbles.end(), order[place]) - marbles.begin());
        if (index >= rows_.size()) continue;
        RowView& row = rows_[index];
        const engine::Vec2 slot = layout.slot(place);
        engine::Vec2& at = shown_[index];
        // The first lay-out puts every row in its slot; later ones glide there.
        at = placed_ ? engine::Vec2{at.x + (slot.x - at.x) * step, at.y + (slot.y - at.y) * step} : slot;
        // The glide covers only a share of what is left and would creep on; within half a unit on
        // both axes it ends on the slot.
        if (std::fabs(at.x - slot.x) < 0.5f && std::fabs(at.y - slot.y) < 0.5f) at = slot;
        if (engine::RectTransform* rt = engine::rectOf(*row.row))
            rt->place({0.0f, 0.0f}, layout.rowSize(), at, {0.0f, 0.0f});
        for (engine::TextLabel* label : {row.place, row.name, row.gap})
            if (label) label->fontSize = fontSize;
        if (row.place) {
            row.place->text = std::to_string(place + 1);
            row.place->color = place == 0 ? theme::accent : theme::text;
        }
        if (row.gap && (refreshGaps || reordered)) row.gap->text = standings->gapText(place);
        if (row.back) {
            const engine::Color base = place == 0 && standings->racing() ? kLeaderBack : kRowBack;
            // Just after a change t is near 1 and the tint goes almost 85% of the way to the flash
            // colour; with 0.45 of the 0.9 s left it goes 42.5%.
            const float t = order[place] == flashed_ ? flashLeft_ / flashSeconds : 0.0f;
            row.back->tint = mix(base, theme::secondary, 0.85f * t);
        }
        // Each row goes to the end in turn, so after the loop the rows stand among themselves in
        // place order.
        if (reordered) row.row->setAsLastSibling();
    }
    if (reordered) lastOrder_ = order;
    placed_ = true;
}

}  // namespace game
