/*
 * Plays a clip on an SDL_mixer channel and falls back to game time when it has none, so isPlaying
 * still gives an answer without sound. Channels are shared, so a remembered channel number counts
 * as this source's own only while it still holds chunk_.
 */
#include "engine/audio/AudioSource.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 100.0f;

int mixVolume(float volume) {
    // Expects 0 to 1; MIX_MAX_VOLUME is 128, so 0.5 gives 64.
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}
}  // namespace

AudioSource::~AudioSource() {
    stop();
}

void AudioSource::setVolume(float volume) {
    // NaN compares false everywhere, so it is silence rather than a loud surprise.
    volume_ = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
    if (channel_ >= 0 && AudioSystem::isOpen() && Mix_GetChunk(channel_) == chunk_)
        Mix_Volume(channel_, mixVolume(volume_));
}

void AudioSource::setPitch(float pitch) {
    // clamp would let NaN through, so the old pitch is kept.
    if (std::isnan(pitch)) return;
    // Takes effect at the next play(), which asks for a chunk at this pitch.
    pitch_ = std::clamp(pitch, kMinPitch, kMaxPitch);
}

void AudioSource::play() {
    stop();
    if (!clip) return;
    playing_ = true;
    playLooping_ = loop;
    startedAt_ = time::now();
    // Length in game time: a 3 second clip at pitch 1.5 lasts 2 real seconds, which is 4 at time
    // scale 2.
    playLength_ = clip->seconds() / pitch_ * std::max(time::timeScale(), 0.0f);
    if (!AudioSystem::isOpen()) return;
    Mix_Chunk* chunk = AudioSystem::chunkFor(clip, pitch_);
    if (!chunk) return;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // channel_ stays -1, so isPlaying goes by game time.
    if (channel < 0) return;  // every channel busy: this sound is dropped
    Mix_Volume(channel, mixVolume(volume_));
    channel_ = channel;
    chunk_ = chunk;
}

void AudioSource::stop() {
    // The channel may have been handed to another source once this sound ended.
    if (channel_ >= 0 && AudioSystem::isOpen() && Mix_GetChunk(channel_) == chunk_ && Mix_Playing(channel_))
        Mix_HaltChannel(channel_);
    channel_ = -1;
    chunk_ = nullptr;
    playing_ = false;
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (channel_ >= 0 && AudioSystem::isOpen())
        return Mix_Playing(channel_) && Mix_GetChunk(channel_) == chunk_;
    if (playLooping_) return true;
    // Once the time is up this is false, though playing_ stays set until stop().
    return time::now() - startedAt_ < static_cast<double>(playLength_);
}

void AudioSource::onCreate() {
    if (playOnCreate) play();
}

void AudioSource::onDestroy() {
    stop();
}

}  // namespace engine
