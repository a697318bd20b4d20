/*
 * Turns a block of RGBA bytes into a blending texture that the caller then owns, converting the
 * pixels to the texture's format on the way.
 */
#include "engine/render/TextureLru.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

SDL_Texture* makeBlendedTexture(SDL_Renderer* renderer, int width, int height,
                                const std::vector<std::uint8_t>& rgba) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
        log::error(std::string("Could not create a texture: ") + SDL_GetError());
        return nullptr;
    }
    std::vector<std::uint8_t> converted(rgba.size());
    // Both formats take four bytes a pixel and rows have no padding, so `rgba` must hold width *
    // height * 4 bytes.
    if (SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4,
                          SDL_PIXELFORMAT_ARGB8888, converted.data(), width * 4) != 0) {
        log::error(std::string("Could not convert a texture's pixels: ") + SDL_GetError());
        // The caller sees only null, so the texture has to be released here.
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, converted.data(), width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

}  // namespace engine
