#include "game/art/Sounds.h"

#include <array>
#include <future>
#include <memory>
#include <thread>

#include "game/art/Synth.h"

namespace game::art {

namespace {

using synth::noteFrequency;
using synth::Track;

std::shared_ptr<engine::AudioClip> toClip(const char* name, const Track& track, float peak) {
    return std::make_shared<engine::AudioClip>(name, track.toPcm(peak), 1, synth::kSampleRate);
}

std::shared_ptr<engine::AudioClip> makeLobbyMusic() {
    constexpr float beat = 0.5f, bar = 4 * beat;
    Track track(4 * bar, true);
    // Cmaj7, Am7, Fmaj7, G6 around middle C; bass roots an octave and more below.
    const std::array<std::array<int, 4>, 4> chords{
        {{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 64}}};
    const std::array<int, 4> roots{48, 45, 41, 43};
    const std::array<int, 8> arpeggio{0, 2, 1, 3, 2, 1, 3, 2};
    for (int b = 0; b < 4; ++b) {
        const float t0 = static_cast<float>(b) * bar;
        for (int note : chords[b]) track.pad(t0, bar * 0.92f, noteFrequency(note), 0.11f);
        track.pluck(t0, 0.95f, noteFrequency(roots[b]), 0.55f, 0.25f);
        track.pluck(t0 + 2 * beat, 0.95f, noteFrequency(roots[b]), 0.45f, 0.25f);
        track.pluck(t0 + 3.5f * beat, 0.45f, noteFrequency(roots[b] + 7), 0.3f, 0.25f);
        for (int e = 0; e < 8; ++e) {
            // Every other bar leaves the last eighths free so the melody breathes.
            if (b % 2 == 1 && e >= 6) continue;
            const int note = chords[b][static_cast<std::size_t>(arpeggio[static_cast<std::size_t>(e)])] + 12;
            track.bell(t0 + static_cast<float>(e) * beat * 0.5f, 0.7f, noteFrequency(note),
                       e % 2 == 0 ? 0.07f : 0.05f);
        }
    }
    track.lowpass(7000.0f);
    return toClip("lobby music", track, 0.62f);
}

std::shared_ptr<engine::AudioClip> makeRaceMusic() {
    constexpr float beat = 0.4f, bar = 4 * beat;
    Track track(4 * bar, true);
    const std::array<std::array<int, 3>, 4> chords{{{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}}};
    const std::array<int, 4> roots{45, 41, 48, 43};
    const std::array<int, 8> lead{0, 1, 2, 1, 0, 2, 1, 2};
    std::uint32_t seed = 7;
    for (int b = 0; b < 4; ++b) {
        const float t0 = static_cast<float>(b) * bar;
        for (int note : chords[b]) track.pad(t0, bar * 0.9f, noteFrequency(note), 0.06f);
        for (int e = 0; e < 8; ++e) {
            const float t = t0 + static_cast<float>(e) * beat * 0.5f;
            // Root on the beat, its octave on the off-beat: the driving eighths.
            const int bass = roots[b] - 12 + (e % 2 == 1 ? 12 : 0);
            track.pluck(t, 0.19f, noteFrequency(bass), 0.42f, 0.45f);
            if (e % 2 == 0)
                track.kick(t, 0.55f);
            else
                track.hat(t, 0.16f, seed++);
            const int note = chords[b][static_cast<std::size_t>(lead[static_cast<std::size_t>(e)])] + 12 +
                             (e == 7 ? 12 : 0);
            track.bell(t, 0.35f, noteFrequency(note), 0.06f);
        }
        track.hat(t0 + 3.75f * beat, 0.1f, seed++);
    }
    track.lowpass(11000.0f);
    return toClip("race music", track, 0.7f);
}

std::shared_ptr<engine::AudioClip> makeClick() {
    Track track(0.1f, false);
    track.wood(0.0f, 1150.0f, 1.0f, 3);
    track.wood(0.0f, 520.0f, 0.45f, 5);
    return toClip("click", track, 0.6f);
}

// Glass on glass: two high, very short partials over a faint ring.
std::shared_ptr<engine::AudioClip> makeMarbleClick() {
    Track track(0.09f, false);
    track.wood(0.0f, 3150.0f, 1.0f, 7);
    track.wood(0.0f, 4850.0f, 0.5f, 11);
    track.bell(0.0f, 0.08f, 2480.0f, 0.25f);
    return toClip("marble click", track, 0.6f);
}

std::shared_ptr<engine::AudioClip> makeCountdown() {
    Track track(3.65f, false);
    for (int i = 0; i < 3; ++i) track.beep(static_cast<float>(i), 0.18f, noteFrequency(81), 0.8f);  // A5
    track.beep(3.0f, 0.6f, noteFrequency(88), 0.9f);                                                // E6
    track.beep(3.0f, 0.6f, noteFrequency(76), 0.35f);  // E5 below it
    return toClip("countdown", track, 0.6f);
}

// A bright fanfare for the winner: a rising C major arpeggio in bells over plucks, then
// the chord held with the octave on top.
std::shared_ptr<engine::AudioClip> makeFinishJingle() {
    Track track(2.2f, false);
    const int run[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        const float t = 0.11f * static_cast<float>(i);
        track.bell(t, 0.5f, noteFrequency(run[i]), 0.5f);
        track.pluck(t, 0.3f, noteFrequency(run[i] - 12), 0.3f, 0.6f);
    }
    for (int note : {72, 76, 79, 84, 88}) track.bell(0.48f, 1.6f, noteFrequency(note), 0.28f);
    track.pad(0.48f, 1.5f, noteFrequency(60), 0.25f);
    track.kick(0.48f, 0.4f);
    return toClip("finish jingle", track, 0.7f);
}

}  // namespace

namespace {

// The four clips, made one after the other on a worker of their own, in the order the
// game needs them. Synthesising the music takes a quarter of a second, which on the main
// thread froze the frame that built the lobby (and the one that activated the race).
// The state is never destroyed: a run that ends while the worker is still busy must not
// destroy what it writes into.
struct Prepared {
    std::shared_future<std::shared_ptr<engine::AudioClip>> lobby, click, race, countdown;
};

Prepared& prepared() {
    static Prepared* state = [] {
        auto* p = new Prepared;
        auto promises = std::make_shared<std::array<std::promise<std::shared_ptr<engine::AudioClip>>, 4>>();
        p->lobby = (*promises)[0].get_future().share();
        p->click = (*promises)[1].get_future().share();
        p->race = (*promises)[2].get_future().share();
        p->countdown = (*promises)[3].get_future().share();
        std::thread([promises] {
            (*promises)[0].set_value(makeLobbyMusic());
            (*promises)[1].set_value(makeClick());
            (*promises)[2].set_value(makeRaceMusic());
            (*promises)[3].set_value(makeCountdown());
        }).detach();
        return p;
    }();
    return *state;
}

}  // namespace

void prepareSounds() {
    (void)prepared();
}

std::shared_ptr<engine::AudioClip> lobbyMusic() {
    return prepared().lobby.get();
}

std::shared_ptr<engine::AudioClip> raceMusic() {
    return prepared().race.get();
}

std::shared_ptr<engine::AudioClip> clickSound() {
    return prepared().click.get();
}

std::shared_ptr<engine::AudioClip> marbleClickSound() {
    static const std::shared_ptr<engine::AudioClip> clip = makeMarbleClick();
    return clip;
}

std::shared_ptr<engine::AudioClip> countdownSound() {
    return prepared().countdown.get();
}

std::shared_ptr<engine::AudioClip> finishJingle() {
    // Made when first asked for (a few milliseconds): only a drawn race plays it.
    static const std::shared_ptr<engine::AudioClip> clip = makeFinishJingle();
    return clip;
}

}  // namespace game::art
