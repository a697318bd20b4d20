#include "engine/render/TextCache.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/image/Color.h"

namespace engine {

namespace {
// Font sizes in use change only with the window size; more than this many open fonts
// means the window went through many sizes and the old ones are no longer needed.
constexpr std::size_t kFontLimit = 48;
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::string regularPath, std::string boldPath, std::size_t limit)
    : renderer_(renderer),
      regularPath_(std::move(regularPath)),
      boldPath_(std::move(boldPath)),
      limit_(limit) {}

TextCache::~TextCache() {
    clear();
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
}

void TextCache::clear() {
    for (auto& [key, entry] : entries_) SDL_DestroyTexture(entry.text.texture);
    entries_.clear();
}

bool TextCache::fontAvailable() {
    return font(32, false) != nullptr;
}

TTF_Font* TextCache::font(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 4, 1024);
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (fonts_.size() >= kFontLimit) {
        // Textures were made from these fonts but do not refer to them; only the fonts go.
        for (auto& [k, f] : fonts_) TTF_CloseFont(f);
        fonts_.clear();
    }
    TTF_Font* f = nullptr;
    if (bold && !boldPath_.empty()) f = TTF_OpenFont(boldPath_.c_str(), pixelSize);
    if (!f) {
        f = TTF_OpenFont(regularPath_.c_str(), pixelSize);
        // Without a bold face the regular one is emboldened by the rasteriser.
        if (f && bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    }
    if (!f) {
        if (!reportedFontError_)
            log::error("Could not open the font " + regularPath_ + ": " + TTF_GetError());
        reportedFontError_ = true;
        return nullptr;
    }
    fonts_[key] = f;
    return f;
}

void TextCache::tint(SDL_Surface* surface, SDL_Color colour) {
    if (colour.r == 255 && colour.g == 255 && colour.b == 255 && colour.a == 255) return;
    // Each channel of the white text times the colour's, as a modulated copy takes them.
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const SDL_PixelFormat* format = surface->format;
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], format, &r, &g, &b, &a);
            row[x] = SDL_MapRGBA(
                format, static_cast<Uint8>(r * colour.r / 255), static_cast<Uint8>(g * colour.g / 255),
                static_cast<Uint8>(b * colour.b / 255), static_cast<Uint8>(a * colour.a / 255));
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

TextTexture TextCache::get(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align,
                           SDL_Color colour) {
    if (text.empty() || pixelSize <= 0) return {};
    wrapWidth = std::max(0, wrapWidth);
    // Line breaks in the text make lines of their own even without wrapping.
    const bool lines = wrapWidth > 0 || text.find('\n') != std::string::npos;
    const std::uint32_t colourKey = packRgba({colour.r, colour.g, colour.b, colour.a});
    Key key{text, pixelSize, bold, wrapWidth, lines ? align : 0, colourKey};
    ++clock_;
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUse = clock_;
        return it->second.text;
    }
    TTF_Font* f = font(pixelSize, bold);
    if (!f) return {};
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    if (lines) {
        // A wrap length of 0 breaks at line breaks only.
        TTF_SetFontWrappedAlign(f, align);
        surface = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(wrapWidth));
    } else {
        surface = TTF_RenderUTF8_Blended(f, text.c_str(), white);
    }
    if (!surface) return {};
    tint(surface, colour);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    TextTexture out{texture, surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (!texture) return {};
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    ++renders_;
    entries_[key] = Entry{out, clock_};
    if (entries_.size() > limit_) evict();
    return out;
}

std::pair<int, int> TextCache::measure(const std::string& text, int pixelSize, bool bold) {
    TTF_Font* f = font(pixelSize, bold);
    int w = 0, h = 0;
    if (f && !text.empty()) TTF_SizeUTF8(f, text.c_str(), &w, &h);
    if (f && text.empty()) h = TTF_FontHeight(f);
    return {w, h};
}

int TextCache::lineHeight(int pixelSize, bool bold) {
    TTF_Font* f = font(pixelSize, bold);
    return f ? TTF_FontHeight(f) : pixelSize;
}

void TextCache::evict() {
    // Drop the least recently used quarter at once so that eviction stays rare.
    std::vector<std::pair<std::uint64_t, Key>> byAge;
    byAge.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) byAge.emplace_back(entry.lastUse, key);
    std::sort(byAge.begin(), byAge.end());
    const std::size_t keep = limit_ - limit_ / 4;
    for (std::size_t i = 0; i + keep < byAge.size(); ++i) {
        auto it = entries_.find(byAge[i].second);
        SDL_DestroyTexture(it->second.text.texture);
        entries_.erase(it);
    }
}

}  // namespace engine
