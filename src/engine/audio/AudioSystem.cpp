/*
 * Opens the SDL audio device once for the process and turns clips into chunks the mixer can play.
 * One static State holds the device's actual rate and channel count and a cache of converted
 * clips. chunkFor looks in the cache first; on a miss it prunes dead entries, resamples the clip
 * and wraps the result in a chunk without copying it. Chunks belong to the cache, so a pointer
 * handed out is good only until its entry is pruned or close() runs.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/Resample.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// The weak pointer lets the cache notice a clip's end without prolonging its life.
struct CachedChunk {
    std::weak_ptr<AudioClip> clip;
    const AudioClip* key = nullptr;
    int pitchKey = 0;
    std::vector<std::int16_t> samples;  // the chunk plays straight from here
    Mix_Chunk* chunk = nullptr;
};

struct State {
    bool open = false;
    bool ownsSdl = false;
    int frequency = AudioSystem::kFrequency;
    int channels = AudioSystem::kChannels;
    std::vector<CachedChunk> cache;
};

State& state() {
    static State s;
    return s;
}

// Pitches that differ by less than this share one conversion.
int pitchKeyOf(float pitch) {
    // 1.2504 and 1.2496 both give 1250, so the second request gets the sound made for the first.
    return static_cast<int>(std::lround(pitch * 1000.0f));
}

// The mixer may still report a channel's last chunk after it has finished, so Mix_Playing has to
// be asked as well. Passing -1 reads the channel count without changing it.
bool chunkPlaying(const Mix_Chunk* chunk) {
    const int n = Mix_AllocateChannels(-1);
    for (int i = 0; i < n; ++i)
        if (Mix_Playing(i) && Mix_GetChunk(i) == chunk) return true;
    return false;
}

// Frees conversions of clips that no longer exist, unless a channel still plays them.
void pruneCache() {
    auto& cache = state().cache;
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->clip.expired() && !chunkPlaying(it->chunk)) {
            // The chunk goes before the samples it points into, which the erase then frees.
            Mix_FreeChunk(it->chunk);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

bool AudioSystem::open(bool headless) {
    State& s = state();
    if (s.open) return true;
    // SDL picks its driver during initialisation, so the hint has to come first.
    if (headless) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::error(std::string("No sound device, playing silently: ") + SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kChannels, 1024) != 0) {
        log::error(std::string("No sound device, playing silently: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may be opened with other values than those requested; the conversions follow what
    // it reports.
    Mix_QuerySpec(&frequency, &format, &channels);
    if (format != AUDIO_S16SYS || channels < 1 || channels > 2) {
        // The clips are converted to 16-bit mono or stereo only.
        log::error("The sound device has an unusable format, playing silently.");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kMixChannels);
    s.frequency = frequency;
    s.channels = channels;
    s.open = true;
    s.ownsSdl = true;
    return true;
}

void AudioSystem::close() {
    State& s = state();
    if (!s.open) return;
    // Channels read straight from the cached samples, so they stop before anything is freed.
    Mix_HaltChannel(-1);
    for (CachedChunk& c : s.cache) Mix_FreeChunk(c.chunk);
    s.cache.clear();
    Mix_CloseAudio();
    if (s.ownsSdl) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
    s.ownsSdl = false;
    s.frequency = kFrequency;
    s.channels = kChannels;
}

bool AudioSystem::isOpen() {
    return state().open;
}
int AudioSystem::frequency() {
    return state().frequency;
}
int AudioSystem::channels() {
    return state().channels;
}
std::size_t AudioSystem::cachedChunks() {
    return state().cache.size();
}

Mix_Chunk* AudioSystem::chunkFor(const std::shared_ptr<AudioClip>& clip, float pitch) {
    State& s = state();
    if (!s.open || !clip) return nullptr;
    const int key = pitchKeyOf(pitch);
    // A new clip can be allocated at a dead clip's address, so a matching key is not enough: the
    // weak pointer must also lead to this very clip.
    for (CachedChunk& c : s.cache)
        if (c.key == clip.get() && c.pitchKey == key && c.clip.lock() == clip) return c.chunk;
    pruneCache();
    CachedChunk entry;
    entry.clip = clip;
    entry.key = clip.get();
    entry.pitchKey = key;
    entry.samples =
        resampleClip(clip->samples(), clip->channels(), clip->sampleRate(), pitch, s.frequency, s.channels);
    if (entry.samples.empty()) return nullptr;
    entry.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(entry.samples.data()),
                                    static_cast<Uint32>(entry.samples.size() * sizeof(std::int16_t)));
    if (!entry.chunk) return nullptr;
    // Moving the entry, here or when the cache grows, hands over the vector's buffer without
    // relocating it, so the chunk's pointer into the samples stays good.
    s.cache.push_back(std::move(entry));
    return s.cache.back().chunk;
}

}  // namespace engine
