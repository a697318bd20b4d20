#pragma once
// A tiny offline synthesiser for the game's procedural sounds: a mono buffer of float
// samples that notes are mixed into, with simple voices (soft pad, plucked string,
// bell, kick, hat, wood block) and a gentle limiter on the way to 16-bit PCM.
//
// Loops are seamless: a note that rings past the end of a looping track wraps round to
// its beginning, as it would when the loop plays again.
#include <cstdint>
#include <vector>

namespace game::synth {

inline constexpr int kSampleRate = 44100;

// The frequency of MIDI note `note` (69 = A4 = 440 Hz).
float noteFrequency(int note);

class Track {
public:
    // `seconds` long; `looping` wraps tails round to the start.
    Track(float seconds, bool looping);

    std::size_t frames() const { return samples_.size(); }
    float seconds() const { return static_cast<float>(frames()) / kSampleRate; }
    const std::vector<float>& samples() const { return samples_; }

    // Voices; `at` and `length` in seconds, `gain` linear (about 0..1).
    // A warm chord tone: a few detuned sines with slow attack and release.
    void pad(float at, float length, float frequency, float gain);
    // A plucked string (Karplus-Strong): bass lines and arpeggios.
    void pluck(float at, float length, float frequency, float gain, float brightness = 0.5f);
    // A soft bell (sine with a quiet overtone, exponential decay).
    void bell(float at, float length, float frequency, float gain);
    // A round electronic beep with short fades (no clicks).
    void beep(float at, float length, float frequency, float gain);
    // A soft kick: a sine whose pitch falls quickly.
    void kick(float at, float gain);
    // A short filtered-noise hat.
    void hat(float at, float gain, std::uint32_t seed);
    // A short woody knock: a damped resonance at `frequency` with a tiny noise attack.
    void wood(float at, float frequency, float gain, std::uint32_t seed);

    // A one-pole low-pass over the whole track (softens it; loops stay seamless).
    void lowpass(float cutoff);

    // Scales the whole track so its peak sits at `peak` and passes it through a soft
    // limiter; then 16-bit samples.
    std::vector<std::int16_t> toPcm(float peak = 0.8f) const;

private:
    void add(std::size_t frame, float value);
    std::size_t frameAt(float seconds) const;

    std::vector<float> samples_;
    bool looping_;
};

}  // namespace game::synth
