#pragma once
// What an image file says about itself before any pixel is decoded: its type, its declared
// size and (for JPEG) its EXIF orientation. Read with small bounds-checked parsers so that
// a file declaring an absurd size can be refused before the decoder allocates for it.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace engine {

enum class ImageFileType { png, jpeg, gif, bmp, webp };

// "PNG", "JPG", "GIF", "BMP", "WEBP": the type names SDL_image's typed loaders take.
std::string_view imageFileTypeName(ImageFileType type);

struct ImageHeader {
    ImageFileType type = ImageFileType::png;
    std::int64_t width = 0;  // as declared; may be huge (that is the point of reading it)
    std::int64_t height = 0;
    // EXIF orientation 1..8 (1 = stored upright); 1 when the file has none or it is
    // malformed. Only JPEG files carry it here.
    int orientation = 1;
    // Whether the file reaches its end: a PNG's chunks lead to a sound IEND chunk, a JPEG's
    // compressed data to its end-of-image marker. Decoders accept some files cut short
    // (libjpeg fills the missing part with grey), so the codec checks this. A GIF is whole
    // when its blocks up to the end of the first frame are sound. Always true for the other types.
    bool complete = true;
};

// The header of a PNG (IHDR), JPEG (SOF, APP1 Exif), GIF (logical screen and first image
// descriptor: the larger of each side), BMP (info header; negative heights of top-down
// files count by their size) or WebP (VP8, VP8L or VP8X) file.
// nullopt when the bytes are none of these types or the header is cut short or malformed.
std::optional<ImageHeader> readImageHeader(std::span<const std::uint8_t> bytes);

// The Orientation tag (0x0112) of a JPEG's APP1 Exif segment, given the segment's payload
// (the bytes after the segment length, starting with "Exif\0\0"). nullopt when absent or
// malformed, or when the value is outside 1..8.
std::optional<int> readExifOrientation(std::span<const std::uint8_t> app1Payload);

// Size limits for decoding: larger declared sizes are refused.
inline constexpr std::int64_t maxImageSide = 16384;
inline constexpr std::int64_t maxImagePixels = 50'000'000;

}  // namespace engine
