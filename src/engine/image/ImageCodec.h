#pragma once
// Image files to pictures and back, through SDL2_image (GIF through our own decoder, see
// GifDecoder.h). Decoding needs no video subsystem.
// Safe to call from any thread (each call works on its own buffers).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/image/Picture.h"

namespace engine {

// Decodes a PNG, JPEG, GIF (first frame), BMP or WebP file held in memory into `into`.
//
// On success `into` takes the image's width and height and its pixel format: rgba32 when
// the image has alpha (an alpha channel, a transparent colour key or palette entry), else
// rgb24. Its mip chain flag is kept, and it is finished (version bumped). A JPEG's EXIF
// orientation is applied, so `into` holds the picture upright.
//
// On failure `into` is left exactly as it was and false is returned. Bytes that are not an
// image of these types, or that are cut short or damaged so that the decoder cannot read
// them, fail without a log line (callers decide what that means to them). A file that
// declares a side above maxImageSide (16384) or more than maxImagePixels (50 megapixels)
// is refused before anything of that size is allocated, with one error line.
//
// Each file is decoded only as the type its header says, by that type's own decoder: no
// other format's decoder is ever reached, whatever the bytes look like. A decoded picture
// whose size differs from the size the header declares is refused with one error line.
//
// A JPEG whose compressed data stops before its end-of-image marker counts as cut short.
// Damage inside a JPEG's compressed data cannot be told from a picture (the format has no
// checksum), so it may decode into a disturbed picture.
bool decodeImage(std::span<const std::uint8_t> bytes, Picture& into);

// The picture as a PNG file (8-bit RGB or RGBA, as its format); empty when the picture is
// empty or encoding fails (with one error line).
std::vector<std::uint8_t> encodePng(const Picture& picture);

// The picture as a baseline JPEG at `quality` (1..100); alpha is dropped. Empty when the
// picture is empty or encoding fails (with one error line).
std::vector<std::uint8_t> encodeJpeg(const Picture& picture, int quality = 90);

// The picture as an uncompressed BMP file (32-bit with alpha, else 24-bit). Empty when the
// picture is empty or encoding fails (with one error line).
std::vector<std::uint8_t> encodeBmp(const Picture& picture);

// Largest file readFileBytes reads.
inline constexpr std::uintmax_t maxFileBytes = 64u * 1024u * 1024u;

// All bytes of the regular file at `path`, or nullopt with one error line when there is no
// file there, it is a folder or another non-regular file (a pipe would block), it is empty,
// larger than maxFileBytes, or cannot be opened or read.
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path);

}  // namespace engine
