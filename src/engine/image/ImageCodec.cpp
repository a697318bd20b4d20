#include "engine/image/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/image/GifDecoder.h"
#include "engine/image/ImageHeader.h"
#include "engine/image/Orientation.h"

namespace engine {
namespace {

// SDL shares one description of each packed pixel format among all the surfaces that use it,
// made by whichever thread first asks for it and guarded by a lock of SDL's own. Pictures are
// decoded on several workers at once and read those descriptions, so every format a decoder or
// a conversion can produce is made here, once, before any decode, and kept for the life of the
// process: no worker ever makes or frees one, and every worker has passed this point before it
// reads one.
void keepPixelFormatsMade() {
    static constexpr Uint32 packedFormats[] = {
        SDL_PIXELFORMAT_RGB332,   SDL_PIXELFORMAT_XRGB4444,    SDL_PIXELFORMAT_XBGR4444,
        SDL_PIXELFORMAT_XRGB1555, SDL_PIXELFORMAT_XBGR1555,    SDL_PIXELFORMAT_ARGB4444,
        SDL_PIXELFORMAT_RGBA4444, SDL_PIXELFORMAT_ABGR4444,    SDL_PIXELFORMAT_BGRA4444,
        SDL_PIXELFORMAT_ARGB1555, SDL_PIXELFORMAT_RGBA5551,    SDL_PIXELFORMAT_ABGR1555,
        SDL_PIXELFORMAT_BGRA5551, SDL_PIXELFORMAT_RGB565,      SDL_PIXELFORMAT_BGR565,
        SDL_PIXELFORMAT_RGB24,    SDL_PIXELFORMAT_BGR24,       SDL_PIXELFORMAT_XRGB8888,
        SDL_PIXELFORMAT_RGBX8888, SDL_PIXELFORMAT_XBGR8888,    SDL_PIXELFORMAT_BGRX8888,
        SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA8888,    SDL_PIXELFORMAT_ABGR8888,
        SDL_PIXELFORMAT_BGRA8888, SDL_PIXELFORMAT_ARGB2101010,
    };
    for (const Uint32 format : packedFormats) SDL_AllocFormat(format);
}

void initImageLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        keepPixelFormatsMade();
        IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_WEBP);
    });
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

bool surfaceHasAlpha(const SDL_Surface* surface) {
    if (SDL_ISPIXELFORMAT_ALPHA(surface->format->format)) return true;
    if (SDL_HasColorKey(const_cast<SDL_Surface*>(surface))) return true;
    if (const SDL_Palette* palette = surface->format->palette) {
        for (int i = 0; i < palette->ncolors; ++i) {
            if (palette->colors[i].a != 255) return true;
        }
    }
    return false;
}

bool withinLimits(const ImageHeader& header) {
    if (header.width > maxImageSide || header.height > maxImageSide ||
        header.width * header.height > maxImagePixels) {
        log::error("Image refused: it declares " + std::to_string(header.width) + " x " +
                   std::to_string(header.height) + " pixels (limit " + std::to_string(maxImageSide) +
                   " a side, " + std::to_string(maxImagePixels / 1'000'000) + " megapixels)");
        return false;
    }
    return true;
}

// An SDL_RWops that appends what is written to a byte vector (SDL has no growable
// memory stream of its own).
struct VectorSink {
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
};

SDL_RWops* openVectorSink(VectorSink& sink) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &sink;
    rw->size = [](SDL_RWops* c) -> Sint64 {
        return static_cast<Sint64>(static_cast<VectorSink*>(c->hidden.unknown.data1)->bytes.size());
    };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        auto* s = static_cast<VectorSink*>(c->hidden.unknown.data1);
        Sint64 base = 0;
        if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(s->position);
        if (whence == RW_SEEK_END) base = static_cast<Sint64>(s->bytes.size());
        const Sint64 target = base + offset;
        if (target < 0) return SDL_SetError("seek before the start of a memory sink");
        s->position = static_cast<std::size_t>(target);
        return target;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* data, size_t size, size_t count) -> size_t {
        auto* s = static_cast<VectorSink*>(c->hidden.unknown.data1);
        const std::size_t total = size * count;
        if (s->position + total > s->bytes.size()) s->bytes.resize(s->position + total);
        std::memcpy(s->bytes.data() + s->position, data, total);
        s->position += total;
        return count;
    };
    rw->close = [](SDL_RWops* c) -> int {
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

// A surface that borrows the picture's pixels (valid while the picture lives unchanged).
SurfacePtr borrowSurface(const Picture& picture) {
    const Uint32 format = picture.hasAlpha() ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(picture.pixels().data()), picture.width(), picture.height(),
        picture.bytesPerPixel() * 8, static_cast<int>(picture.rowBytes()), format));
}

template <typename Save>
std::vector<std::uint8_t> encodeWith(const Picture& picture, std::string_view kind, Save save) {
    if (picture.empty()) return {};
    initImageLibraryOnce();
    SurfacePtr surface = borrowSurface(picture);
    VectorSink sink;
    SDL_RWops* rw = surface ? openVectorSink(sink) : nullptr;
    if (!rw || save(surface.get(), rw) != 0) {
        log::error("Failed to encode " + std::string(kind) + ": " + SDL_GetError());
        if (rw) SDL_RWclose(rw);
        return {};
    }
    SDL_RWclose(rw);
    return std::move(sink.bytes);
}

// The loader of exactly the type the header check found. SDL_image's typed loader only
// uses its type for formats without a signature and otherwise guesses from the bytes, so
// a file shaped to pass our check could reach its SVG, TGA or any other loader (an SVG
// in a JPEG's comment was rasterised at 30000 x 30000 and crashed the game).
SDL_Surface* loadAs(ImageFileType type, SDL_RWops* rw) {
    switch (type) {
        case ImageFileType::png:
            return IMG_LoadPNG_RW(rw);
        case ImageFileType::jpeg:
            return IMG_LoadJPG_RW(rw);
        case ImageFileType::webp:
            return IMG_LoadWEBP_RW(rw);
        case ImageFileType::bmp:
            return IMG_LoadBMP_RW(rw);
        case ImageFileType::gif:
            break;  // our own decoder
    }
    return nullptr;
}

void copyRows(const SDL_Surface* surface, Picture& into) {
    const auto* source = static_cast<const std::uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        std::span<std::uint8_t> row = into.row(y);
        std::memcpy(row.data(), source + static_cast<std::size_t>(y) * surface->pitch, row.size());
    }
}

}  // namespace

bool decodeImage(std::span<const std::uint8_t> bytes, Picture& into) {
    const std::optional<ImageHeader> header = readImageHeader(bytes);
    if (!header || header->width <= 0 || header->height <= 0) return false;
    if (!withinLimits(*header)) return false;
    if (!header->complete) return false;
    // The platform's GIF decoder writes out of bounds on some hostile streams.
    if (header->type == ImageFileType::gif) return decodeGif(bytes, into);
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;

    initImageLibraryOnce();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return false;
    SurfacePtr loaded(loadAs(header->type, rw));
    SDL_RWclose(rw);
    if (!loaded || loaded->w <= 0 || loaded->h <= 0) return false;
    // The header and the decoder agree for sound files. A picture of another size is not
    // the file that was checked, and its size was never held against the limits.
    if (loaded->w != header->width || loaded->h != header->height) {
        log::error("Image refused: its header declares " + std::to_string(header->width) + " x " +
                   std::to_string(header->height) + " pixels but it decodes to " + std::to_string(loaded->w) +
                   " x " + std::to_string(loaded->h));
        return false;
    }

    const bool alpha = surfaceHasAlpha(loaded.get());
    const Uint32 wanted = alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
    SurfacePtr converted;
    const SDL_Surface* pixels = loaded.get();
    if (loaded->format->format != wanted) {
        converted.reset(SDL_ConvertSurfaceFormat(loaded.get(), wanted, 0));
        if (!converted) return false;
        loaded.reset();
        pixels = converted.get();
    }

    into.reset(pixels->w, pixels->h, alpha ? PixelFormat::rgba32 : PixelFormat::rgb24);
    copyRows(pixels, into);
    converted.reset();
    loaded.reset();

    if (header->orientation != 1) {
        const Picture upright = orientedPicture(into, header->orientation);
        into.reset(upright.width(), upright.height(), upright.format());
        std::memcpy(into.pixels().data(), upright.pixels().data(), upright.pixels().size());
    }
    into.finish();
    return true;
}

std::vector<std::uint8_t> encodePng(const Picture& picture) {
    return encodeWith(picture, "PNG", [](SDL_Surface* s, SDL_RWops* rw) { return IMG_SavePNG_RW(s, rw, 0); });
}

std::vector<std::uint8_t> encodeJpeg(const Picture& picture, int quality) {
    return encodeWith(picture, "JPEG",
                      [quality](SDL_Surface* s, SDL_RWops* rw) { return IMG_SaveJPG_RW(s, rw, 0, quality); });
}

std::vector<std::uint8_t> encodeBmp(const Picture& picture) {
    return encodeWith(picture, "BMP", [](SDL_Surface* s, SDL_RWops* rw) { return SDL_SaveBMP_RW(s, rw, 0); });
}

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        log::error("No file at path: " + path);
        return std::nullopt;
    }
    if (fs::is_directory(status)) {
        log::error("Cannot read a folder as a file: " + path);
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        log::error("Not a regular file: " + path);
        return std::nullopt;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        log::error("Cannot read file: " + path);
        return std::nullopt;
    }
    if (size == 0) {
        log::error("File is empty: " + path);
        return std::nullopt;
    }
    if (size > maxFileBytes) {
        log::error("File too large to read (" + std::to_string(size) + " bytes, limit " +
                   std::to_string(maxFileBytes) + "): " + path);
        return std::nullopt;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        log::error("Cannot open file: " + path);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file.get());
    // A file that shrank while it was read is reported; one that grew is read up to the
    // size it had when it was looked at.
    if (read != bytes.size()) {
        log::error("Failed to read file: " + path);
        return std::nullopt;
    }
    return bytes;
}

}  // namespace engine
