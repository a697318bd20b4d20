#pragma once
// Textures made from pixels on the CPU (shapes, pictures shown round), kept for reuse under
// the key of what they show. The bound is the pixels held, not the number of entries: a
// texture's memory grows with its area, and one panel across the screen holds as many
// pixels as hundreds of progress dots, so a count would let a few large textures grow
// without limit or else throw out the small ones that are drawn again every frame. When a
// new texture would take the total over the budget, the least recently used entries go
// first until it fits; one larger than the whole budget is still made, and then held
// alone. An entry carries whatever its cache needs to tell whether it still holds
// (`Extra`), such as the version of the picture it was made from.
#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <iterator>
#include <map>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// `rgba` (RGBA32 straight alpha, width x height) as a static texture that blends, in the
// target's format (ARGB8888): the software renderer's scaled copies of any other format go
// through a conversion for every copy. Null, with one error line, when SDL cannot make it.
SDL_Texture* makeBlendedTexture(SDL_Renderer* renderer, int width, int height,
                                const std::vector<std::uint8_t>& rgba);

template <typename Key, typename Extra = std::monostate>
class TextureLru {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        Extra extra{};
        std::uint64_t lastUse = 0;
        std::size_t pixels = 0;
    };

    TextureLru(SDL_Renderer* renderer, std::size_t pixelLimit)
        : renderer_(renderer), pixelLimit_(pixelLimit) {}
    ~TextureLru() { clear(); }
    TextureLru(const TextureLru&) = delete;
    TextureLru& operator=(const TextureLru&) = delete;

    // The entry of `key`, marked as used now; null when there is none.
    const Entry* find(const Key& key) {
        const auto it = entries_.find(key);
        if (it == entries_.end()) return nullptr;
        it->second.lastUse = ++clock_;
        return &it->second;
    }

    // Makes the texture of `key` from `rgba` (as makeBlendedTexture), in place of any entry
    // the key had, after letting go of the least recently used entries until it fits the
    // budget. Null when SDL cannot make it (the entries let go of stay gone).
    SDL_Texture* add(const Key& key, int width, int height, const std::vector<std::uint8_t>& rgba,
                     Extra extra = {}) {
        if (const auto it = entries_.find(key); it != entries_.end()) drop(it);
        const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        assert(rgba.size() == pixels * 4);
        evictFor(pixels);
        SDL_Texture* texture = makeBlendedTexture(renderer_, width, height, rgba);
        if (!texture) return nullptr;
        entries_[key] = Entry{texture, std::move(extra), ++clock_, pixels};
        pixels_ += pixels;
        return texture;
    }

    // Lets go of every entry for which `gone(key, extra)` holds.
    template <typename Gone>
    void eraseIf(Gone gone) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            const auto next = std::next(it);
            if (gone(it->first, it->second.extra)) drop(it);
            it = next;
        }
    }

    void clear() {
        for (auto& [key, e] : entries_) SDL_DestroyTexture(e.texture);
        entries_.clear();
        pixels_ = 0;
    }
    std::size_t size() const { return entries_.size(); }
    std::size_t pixels() const { return pixels_; }

private:
    using Map = std::map<Key, Entry>;

    void drop(typename Map::iterator it) {
        pixels_ -= it->second.pixels;
        SDL_DestroyTexture(it->second.texture);
        entries_.erase(it);
    }
    void evictFor(std::size_t incoming) {
        while (!entries_.empty() && pixels_ + incoming > pixelLimit_)
            drop(std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
                return a.second.lastUse < b.second.lastUse;
            }));
    }

    SDL_Renderer* renderer_;
    std::size_t pixelLimit_;
    Map entries_;
    std::size_t pixels_ = 0;
    std::uint64_t clock_ = 0;
};

}  // namespace engine
