/*
 * Records the marbles' places each frame, cuts a clip once two marbles have finished, and replays
 * it with ghosts. onFrame has three phases: it records until clip_ is filled, then decides whether
 * the button shows, and while playing_ is set moves playhead_ through the clip, holds the last
 * picture and calls finish(), which undoes what the button press set up. Frames, ghosts and
 * spawner->marbles are matched by index alone, so the order of the marbles must stay the same from
 * recording to playback. The playback sets the time scale to 0 and therefore runs on unscaled
 * time.
 */
#include "game/history/PhotoFinish.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/race/BallSpawner.h"
#include "game/race/RaceRecord.h"

namespace game {
namespace {

// Frames older than this are dropped while the second marble has not crossed yet.
// The first two cross within closeGap, so the lead-in before the first is in reach.
constexpr double kKeep = PhotoFinish::leadIn + PhotoFinish::closeGap + 0.5;

// Switches the drawing parts and leaves the object active. Name labels are looked for among the
// direct children.
void showMarble(engine::GameObject& marble, bool shown) {
    if (auto* sprite = marble.getComponent<engine::SpriteRenderer>()) sprite->setEnabled(shown);
    for (engine::GameObject* child : marble.children())
        if (auto* text = child->getComponent<engine::WorldText>()) text->setEnabled(shown);
}

}  // namespace

// Counts on finishes() being in crossing order. Crossings at 30.10 and 30.30 are 0.20 apart and
// close; with fewer than two finishers the answer is false.
bool PhotoFinish::IsClose(const RaceRecord& record) {
    const auto& f = record.finishes();
    return f.size() >= 2 && f[1].time - f[0].time <= closeGap;
}

void PhotoFinish::onStart() {
    if (button) button->setActive(false);
    if (caption) caption->gameObject().setActive(false);
}

void PhotoFinish::keepFrame() {
    // Kept every frame of the race: the room of a dropped frame is used again.
    Frame frame = std::move(spare_);
    // clear() keeps the vectors' memory, so a frame taken from spare_ needs no new allocation for
    // the same number of marbles.
    frame.positions.clear();
    frame.rotations.clear();
    frame.time = record->elapsed();
    for (engine::GameObject* m : spawner->marbles) {
        // A missing marble still gets an entry, or the indexes of those after it would shift.
        frame.positions.push_back(m ? m->worldPosition() : engine::Vec3{});
        frame.rotations.push_back(m ? m->transform().rotation : 0.0f);
    }
    frames_.push_back(std::move(frame));
    // kKeep is 0.5 + 0.25 + 0.5 = 1.25 seconds, so with the newest frame at 30.00 those before
    // 28.75 go. The last one dropped stays in spare_ for the next call.
    while (!frames_.empty() && frames_.front().time < frames_.back().time - kKeep) {
        spare_ = std::move(frames_.front());
        frames_.pop_front();
    }
}

void PhotoFinish::onFrame() {
    if (!record || !spawner) return;
    if (playing_) {
        // Zero or more means the freeze has begun: the picture stands, and just the clock runs
        // until finish().
        if (frozenFor_ >= 0.0f) {
            frozenFor_ += engine::time::unscaledDeltaTime();
            if (frozenFor_ >= freezeSeconds) finish();
            return;
        }
        // At a race scale of 1, a frame of 0.016 s moves the playhead 0.004 s; at a scale of 2 it
        // moves 0.008 s, so the playback stays at a quarter of the speed the race was seen at.
        playhead_ += static_cast<double>(engine::time::unscaledDeltaTime()) * raceTimeScale_ * playbackSpeed;
        if (playhead_ >= clipEnd_) {
            // The freeze frame: the second crossing, its gap to the winner marked.
            playhead_ = clipEnd_;
            frozenFor_ = 0.0f;
            if (gapMark_) {
                // The second finisher's index among the marbles is also its ghost's index. If it
                // is not found, k ends past the ghosts and the mark keeps its position.
                std::size_t k = 0;
                while (k < spawner->marbles.size() && spawner->marbles[k] != record->finishes()[1].marble)
                    ++k;
                if (k < ghosts_.size()) {
                    engine::Vec3 at = ghosts_[k]->worldPosition();
                    at.x += 1.8f;  // beside the marble, clear of it and of the line's marks
                    at.y += 0.15f;
                    gapMark_->setWorldPosition(at);
                }
                gapMark_->setActive(true);
            }
        }
        showAt(playhead_);
        if (camera && finishLine) {
            engine::Vec3 p = camera->worldPosition();
            p.y = finishLine->worldPosition().y;
            camera->setWorldPosition(p);
        }
        return;
    }
    // An empty clip means still recording. With crossings at 30.00 and 30.20 the clip takes the
    // frames from 29.50 on. It is cut for a wide gap too, and IsClose then keeps the button
    // hidden.
    if (clip_.empty()) {
        keepFrame();
        if (record->finishes().size() >= 2) {
            // The frame of the second crossing is in: keep from just before the first.
            const double first = record->finishes()[0].time;
            for (const Frame& f : frames_)
                if (f.time >= first - leadIn) clip_.push_back(f);
            frames_.clear();
        }
    }
    // Worked out anew each frame, which is also how the button returns after a playback: finish()
    // shows the continue button again but leaves this one alone.
    if (button)
        button->setActive(continueButton && continueButton->activeSelf() && IsClose(*record) &&
                          !clip_.empty());
}

// Needs a clip that is not empty. With frames at 10.00, 10.02 and 10.04 and a time of 10.03, i
// stops at 1 and t is 0.5, halfway between the last two. A clip of one frame has a span of 0, and
// t stays 0.
void PhotoFinish::showAt(double time) {
    // The two frames around `time`, blended.
    std::size_t i = 0;
    while (i + 1 < clip_.size() && clip_[i + 1].time < time) ++i;
    const Frame& a = clip_[i];
    const Frame& b = clip_[std::min(i + 1, clip_.size() - 1)];
    const double span = b.time - a.time;
    const float t = span > 0 ? static_cast<float>(std::clamp((time - a.time) / span, 0.0, 1.0)) : 0.0f;
    for (std::size_t k = 0; k < ghosts_.size() && k < a.positions.size(); ++k) {
        const engine::Vec3 p{a.positions[k].x + (b.positions[k].x - a.positions[k].x) * t,
                             a.positions[k].y + (b.positions[k].y - a.positions[k].y) * t, 0.0f};
        ghosts_[k]->setWorldPosition(p);
        ghosts_[k]->transform().rotation = a.rotations[k] + (b.rotations[k] - a.rotations[k]) * t;
    }
    // Each of the first two is marked from the moment it crossed.
    for (std::size_t n = 0; n < marks_.size(); ++n) marks_[n]->setActive(time >= record->finishes()[n].time);
}

void PhotoFinish::OnPhotoFinishButtonPressed() {
    // A second press while playing would save the time scale of 0 as the race's own. IsClose also
    // ensures that the two finishes read below exist.
    if (playing_ || clip_.empty() || !IsClose(*record)) return;
    playing_ = true;
    raceTimeScale_ = engine::time::timeScale();
    engine::time::setTimeScale(0.0f);
    if (camera) cameraBefore_ = camera->worldPosition();
    for (engine::GameObject* o : {button, board, continueButton, banner})
        if (o) o->setActive(false);
    engine::Scene& s = scene();
    const auto& finishes = record->finishes();
    // Ghosts are added in marble order, which showAt and StandIn rely on. Each copies the look of
    // its marble, which is then hidden.
    for (engine::GameObject* m : spawner->marbles) {
        engine::GameObject& ghost = s.createObject("photoFinishGhost", nullptr);
        ghost.transform().localScale = m->transform().localScale;
        auto& sprite = ghost.addComponent<engine::SpriteRenderer>();
        if (auto* real = m->getComponent<engine::SpriteRenderer>()) {
            sprite.sprite = real->sprite;
            sprite.tint = real->tint;
            sprite.glossy = real->glossy;
            sprite.sortingOrder = real->sortingOrder;
        }
        engine::GameObject& label = s.createObject("photoFinishGhostName", &ghost);
        auto& name = label.addComponent<engine::WorldText>();
        name.text = m->name();
        name.size = 0.26f;
        showMarble(*m, false);
        ghosts_.push_back(&ghost);
    }
    for (std::size_t n = 0; n < 2; ++n) {
        // The mark: the marble's name and place where it crossed, on the line.
        std::size_t k = 0;
        while (k < spawner->marbles.size() && spawner->marbles[k] != finishes[n].marble) ++k;
        engine::GameObject& mark = s.createObject("photoFinishMark" + std::to_string(n + 1), nullptr);
        auto& text = mark.addComponent<engine::WorldText>();
        char line[160];
        std::snprintf(line, sizeof line, "%zu. %s  %.2f s", n + 1, finishes[n].marble->name().c_str(),
                      finishes[n].time);
        text.text = line;
        text.size = 0.3f;
        text.color = n == 0 ? theme::accent : theme::secondary;
        text.offset = 0.0f;
        engine::Vec3 at = finishLine ? finishLine->worldPosition() : engine::Vec3{};
        // The two marks sit 0.55 and 1.00 below the line, so their texts do not share a row.
        at.y -= 0.55f + 0.45f * static_cast<float>(n);
        mark.setWorldPosition(at);
        mark.setActive(false);
        marks_.push_back(&mark);
    }
    if (caption) {
        char line[160];
        std::snprintf(line, sizeof line, "Photo finish: %s by %.2f s", finishes[0].marble->name().c_str(),
                      finishes[1].time - finishes[0].time);
        caption->text = line;
        caption->gameObject().setActive(true);
    }
    {
        // The gap, shown on the freeze frame beside the second marble.
        engine::GameObject& mark = s.createObject("photoFinishGap", nullptr);
        auto& text = mark.addComponent<engine::WorldText>();
        char line[64];
        std::snprintf(line, sizeof line, "+%.2f s", finishes[1].time - finishes[0].time);
        text.text = line;
        text.size = 0.34f;
        text.bold = true;
        text.color = theme::secondary;
        text.offset = 0.0f;
        text.sortingOrder = 20;  // over the marbles
        mark.setActive(false);
        gapMark_ = &mark;
    }
    playhead_ = clip_.front().time;
    clipEnd_ = clip_.back().time;
    // Negative marks the moving part of the playback; onFrame sets it to 0 at the end of the clip.
    frozenFor_ = -1.0f;
    engine::log::info("Photo finish played");
    // Places the ghosts at once, so they are not drawn where they were created.
    showAt(playhead_);
}

engine::GameObject* PhotoFinish::StandIn(const engine::GameObject& marble) const {
    if (!playing_ || !spawner) return nullptr;
    // The ghosts are made in the spawner's order of the marbles.
    for (std::size_t i = 0; i < spawner->marbles.size() && i < ghosts_.size(); ++i)
        if (spawner->marbles[i] == &marble) return ghosts_[i];
    return nullptr;
}

std::optional<double> PhotoFinish::PlaybackTime() const {
    if (!playing_) return std::nullopt;
    return playhead_;
}

// Puts back the marbles, camera, panels and time scale. clip_ is kept, so the finish can be played
// again.
void PhotoFinish::finish() {
    playing_ = false;
    for (engine::GameObject* g : ghosts_) scene().destroy(*g);
    for (engine::GameObject* m : marks_) scene().destroy(*m);
    ghosts_.clear();
    marks_.clear();
    if (gapMark_) scene().destroy(*gapMark_);
    gapMark_ = nullptr;
    for (engine::GameObject* m : spawner->marbles)
        if (m) showMarble(*m, true);
    if (camera) camera->setWorldPosition(cameraBefore_);
    if (caption) caption->gameObject().setActive(false);
    engine::time::setTimeScale(raceTimeScale_);
    for (engine::GameObject* o : {board, continueButton, banner})
        if (o) o->setActive(true);
    engine::log::info("Photo finish ended");
}

void PhotoFinish::onDestroy() {
    // Leaving the race during the playback must not leave the game standing still.
    if (playing_) engine::time::setTimeScale(raceTimeScale_);
}

}  // namespace game
