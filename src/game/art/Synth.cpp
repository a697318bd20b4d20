/*
 * The voices compute their notes sample by sample and sum them into one float buffer through add,
 * which decides what becomes of frames past the end. Times in seconds turn into frame numbers
 * through frameAt, so every voice shares the same rounding down. Nothing limits the sum while
 * notes are mixed; toPcm measures the finished buffer and scales it. The low-pass rewrites the
 * buffer in place, so it touches just the notes mixed before the call.
 */
#include "game/art/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game::synth {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// A small deterministic noise source, so every run synthesises the same sounds.
struct Noise {
    // Must not be zero: shifts and exclusive ors would then yield zero for ever. The voices set
    // the lowest bit of their seed for this reason, so seeds 2 and 3 give the same noise.
    std::uint32_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Dividing by 2^31 maps the 32-bit state to 0..2, and the subtraction centres it on zero:
        // a state of 2^31 gives 0.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

}  // namespace

// Twelve semitones double the frequency: note 81 gives 880 Hz, note 57 gives 220 Hz.
float noteFrequency(int note) {
    return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

Track::Track(float seconds, bool looping)
    : samples_(static_cast<std::size_t>(std::max(0.0f, seconds) * kSampleRate)), looping_(looping) {}

std::size_t Track::frameAt(float seconds) const {
    return static_cast<std::size_t>(std::max(0.0f, seconds) * kSampleRate);
}

// In a looping track of 44100 frames, frame 44110 lands on frame 10; without looping it is
// dropped. The empty check comes first because the remainder would otherwise divide by zero.
void Track::add(std::size_t frame, float value) {
    if (samples_.empty()) return;
    if (frame >= samples_.size()) {
        if (!looping_) return;
        frame %= samples_.size();
    }
    samples_[frame] += value;
}

void Track::pad(float at, float length, float frequency, float gain) {
    const std::size_t start = frameAt(at);
    // The attack takes at most 40% of the note, so a 0.5 s note rises in 0.2 s and a 2 s note in
    // 0.35 s. The release comes after `length`, so the voice sounds 0.6 s longer than asked.
    const float attack = std::min(0.35f, length * 0.4f), release = 0.6f;
    const std::size_t n = frameAt(length + release);
    // At 440 Hz the three voices run at about 438.7, 440 and 441.8 Hz and beat slowly against each
    // other; the sum is divided by three to keep the level.
    const float detune[3] = {0.997f, 1.0f, 1.004f};
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        float env = std::min(1.0f, t / attack);
        if (t > length) env *= std::max(0.0f, 1.0f - (t - length) / release);
        float v = 0.0f;
        for (float d : detune) {
            const float ph = kTwoPi * frequency * d * t;
            v += std::sin(ph) + 0.18f * std::sin(2.0f * ph);
        }
        add(start + i, v * env * gain / 3.0f);
    }
}

void Track::pluck(float at, float length, float frequency, float gain, float brightness) {
    const std::size_t start = frameAt(at);
    // One trip round the delay line is one period of the tone: 440 Hz gives 100 samples. At least
    // two are kept so that a sample has a neighbour to be averaged with.
    const std::size_t period = std::max<std::size_t>(2, static_cast<std::size_t>(kSampleRate / frequency));
    std::vector<float> line(period);
    // Seeding from the frequency gives a repeated note the same burst each time.
    Noise noise{static_cast<std::uint32_t>(frequency * 1000.0f) | 1u};
    // A smoothed noise burst: a rounder, less buzzy attack than raw noise.
    float prev = 0.0f;
    for (float& s : line) {
        prev = prev + (noise.next() - prev) * (0.3f + 0.6f * brightness);
        s = prev;
    }
    const std::size_t n = frameAt(length);
    // Doubled, this is the gain of one trip round the line: brightness 0.5 gives 0.498, so 0.996
    // per trip. It must stay below 0.5 or the string would not die away.
    const float damping = 0.4965f + 0.003f * brightness;
    // The noise burst that starts the string is broadband; a gentle low-pass keeps the
    // attack from clicking.
    const float cutoff = 1500.0f + 4000.0f * brightness;
    const float k = 1.0f - std::exp(-kTwoPi * cutoff / kSampleRate);
    float smooth = 0.0f;
    std::size_t idx = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float fadeOut = std::min(1.0f, (length - t) / 0.05f);
        const std::size_t nextIdx = (idx + 1) % period;
        const float out = line[idx];
        // Averaging neighbours wears the high partials down faster than the low ones, as on a real
        // string.
        line[idx] = (line[idx] + line[nextIdx]) * damping;
        idx = nextIdx;
        smooth += (out - smooth) * k;
        add(start + i, smooth * gain * std::max(0.0f, fadeOut));
    }
}

void Track::bell(float at, float length, float frequency, float gain) {
    const std::size_t start = frameAt(at);
    const std::size_t n = frameAt(length);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // The decay is scaled by the length, so any bell ends near e^-4, about 2% of its level.
        const float env = std::min(1.0f, t / 0.004f) * std::exp(-t * 4.0f / length);
        const float ph = kTwoPi * frequency * t;
        add(start + i, (std::sin(ph) + 0.25f * std::sin(2.76f * ph) * std::exp(-t * 6.0f)) * env * gain);
    }
}

void Track::beep(float at, float length, float frequency, float gain) {
    const std::size_t start = frameAt(at);
    const std::size_t n = frameAt(length);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // The smallest of the three wins: a 0.1 s beep rises for 6 ms, holds until 60 ms, then
        // falls to zero. The second factor lets the held tone settle towards 75%.
        const float env =
            std::min({1.0f, t / 0.006f, (length - t) / 0.04f}) * (0.75f + 0.25f * std::exp(-t * 8.0f));
        const float ph = kTwoPi * frequency * t;
        add(start + i, (std::sin(ph) + 0.12f * std::sin(3.0f * ph)) * std::max(0.0f, env) * gain);
    }
}

void Track::kick(float at, float gain) {
    const std::size_t start = frameAt(at);
    const std::size_t n = frameAt(0.32f);
    float phase = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float f = 45.0f + 110.0f * std::exp(-t * 28.0f);
        // The phase is accumulated because the frequency changes from frame to frame, from 155 Hz
        // towards 45 Hz; multiplying the current frequency by t would bend the pitch wrongly.
        phase += kTwoPi * f / kSampleRate;
        const float env = std::min(1.0f, t / 0.002f) * std::exp(-t * 11.0f);
        add(start + i, std::sin(phase) * env * gain);
    }
}

void Track::hat(float at, float gain, std::uint32_t seed) {
    const std::size_t start = frameAt(at);
    const std::size_t n = frameAt(0.06f);
    Noise noise{seed | 1u};
    float low = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float x = noise.next();
        low += (x - low) * 0.25f;  // what is left after taking the lows away is airy
        const float env = std::exp(-t * 70.0f);
        add(start + i, (x - low) * env * gain);
    }
}

void Track::wood(float at, float frequency, float gain, std::uint32_t seed) {
    const std::size_t start = frameAt(at);
    const std::size_t n = frameAt(0.09f);
    Noise noise{seed | 1u};
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // Each layer dies at its own rate: the body lasts longest, the overtone fades sooner and
        // the noise is nearly gone after 5 ms, leaving a pitched knock.
        const float body = std::sin(kTwoPi * frequency * t) * std::exp(-t * 60.0f);
        const float overtone = 0.35f * std::sin(kTwoPi * frequency * 2.3f * t) * std::exp(-t * 110.0f);
        const float knock = noise.next() * std::exp(-t * 900.0f) * 0.3f;
        const float attack = std::min(1.0f, t / 0.0008f);
        add(start + i, (body + overtone + knock) * attack * gain);
    }
}

void Track::lowpass(float cutoff) {
    if (samples_.empty() || cutoff <= 0.0f) return;
    // The share of the gap to the input closed per sample; a 1000 Hz cutoff gives about 0.13.
    const float k = 1.0f - std::exp(-kTwoPi * cutoff / kSampleRate);
    float state = 0.0f;
    // A loop's filter starts where its end leaves off, so one pass over the end first.
    if (looping_)
        for (std::size_t i = samples_.size() - std::min<std::size_t>(samples_.size(), kSampleRate);
             i < samples_.size(); ++i)
            state += (samples_[i] - state) * k;
    for (float& s : samples_) {
        state += (s - state) * k;
        s = state;
    }
}

std::vector<std::int16_t> Track::toPcm(float peak) const {
    float max = 0.0f;
    for (float s : samples_) max = std::max(max, std::fabs(s));
    // A silent track keeps a scale of zero, which avoids dividing by zero. The peak is set before
    // the limiter, whose curve lifts it: 0.8 comes out near 0.88, while 1.0 stays 1.0.
    const float scale = max > 0 ? peak / max : 0.0f;
    std::vector<std::int16_t> out(samples_.size());
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        // tanh rounds off whatever still comes near full scale instead of clipping hard.
        const float v = std::tanh(samples_[i] * scale * 1.1f) / std::tanh(1.1f);
        // The clamp matters for a `peak` above 1, where the curve exceeds 1 and the 16-bit value
        // would overflow.
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    }
    return out;
}

}  // namespace game::synth
