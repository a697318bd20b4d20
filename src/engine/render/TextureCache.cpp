/*
 * Keeps one texture per picture, keyed by the picture's address and checked against a weak
 * reference and a version number. get decides whether the entry can be used as it stands, and
 * upload creates or refills its texture. opaque reports what the last upload found, so it is meant
 * to follow get. The cache owns its textures and must be destroyed while the renderer still
 * exists.
 */
#include "engine/render/TextureCache.h"

#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace engine {

TextureCache::~TextureCache() {
    clear();
}

void TextureCache::clear() {
    for (auto& [key, entry] : entries_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    entries_.clear();
}

SDL_Texture* TextureCache::get(const std::shared_ptr<Picture>& picture) {
    if (!picture || picture->empty()) return nullptr;
    auto it = entries_.find(picture.get());
    // A dead entry at the same address belongs to an earlier picture that happened to be
    // allocated there: it must not be shown for this one.
    if (it != entries_.end() && it->second.picture.lock() != picture) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        Entry entry;
        entry.picture = picture;
        if (!upload(entry, *picture)) return nullptr;
        return entries_.emplace(picture.get(), entry).first->second.texture;
    }
    Entry& entry = it->second;
    // A failed refresh leaves the stored version behind the picture's, so the next get tries
    // again.
    if (entry.version != picture->version() && !upload(entry, *picture)) return nullptr;
    return entry.texture;
}

// Neither the version nor the weak reference is checked here. A picture without an entry counts as
// not opaque.
bool TextureCache::opaque(const Picture& picture) const {
    auto it = entries_.find(&picture);
    return it != entries_.end() && it->second.opaque;
}

bool TextureCache::upload(Entry& entry, const Picture& picture) {
    // A picture whose size and format are unchanged is refilled in place, which saves creating a
    // texture for every new version.
    const bool sameShape = entry.texture && entry.width == picture.width() &&
                           entry.height == picture.height() && entry.format == picture.format();
    if (!sameShape) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                          picture.width(), picture.height());
        if (!entry.texture) {
            log::error(std::string("Could not create a texture: ") + SDL_GetError());
            return false;
        }
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        entry.width = picture.width();
        entry.height = picture.height();
        entry.format = picture.format();
    }
    const int w = picture.width(), h = picture.height();
    const int pitch = w * 4;
    // The buffer is a member so that its memory serves later uploads too; a 100 x 50 picture takes
    // a pitch of 400 and 20000 bytes.
    converted_.resize(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(h));
    const Uint32 from = picture.hasAlpha() ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
    if (SDL_ConvertPixels(w, h, from, picture.pixels().data(), static_cast<int>(picture.rowBytes()),
                          SDL_PIXELFORMAT_ARGB8888, converted_.data(), pitch) != 0) {
        log::error(std::string("Could not convert a picture for its texture: ") + SDL_GetError());
        return false;
    }
    // Pixels converted from RGB24 get full alpha, so only pictures with an alpha channel need the
    // scan, which stops at the first pixel below 0xFF.
    entry.opaque = true;
    if (picture.hasAlpha())
        // ARGB8888 is a 32-bit value per pixel; its alpha is the top byte.
        for (std::size_t i = 0; i < converted_.size(); i += 4) {
            Uint32 pixel;
            // Copying the four bytes into a Uint32 makes the shift find alpha whatever the
            // machine's byte order.
            std::memcpy(&pixel, &converted_[i], 4);
            if ((pixel >> 24) != 0xFF) {
                entry.opaque = false;
                break;
            }
        }
    // Blending by default; a copy of an opaque picture turns it off for itself.
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(entry.texture, nullptr, converted_.data(), pitch);
    // Recorded only once the pixels have been handed over, as the early returns above must not
    // mark the entry current.
    entry.version = picture.version();
    ++uploads_;
    return true;
}

void TextureCache::prune() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.picture.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            // erase returns the next iterator; the erased one can't be advanced.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
