#include "engine/image/ImageHeader.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// Bounds-checked readers: every one returns false/nullopt rather than read past the end.
struct Reader {
    std::span<const std::uint8_t> bytes;

    bool has(std::size_t offset, std::size_t count) const {
        return offset <= bytes.size() && count <= bytes.size() - offset;
    }
    std::uint32_t be16(std::size_t o) const { return (bytes[o] << 8) | bytes[o + 1]; }
    std::uint32_t le16(std::size_t o) const { return bytes[o] | (bytes[o + 1] << 8); }
    std::uint32_t be32(std::size_t o) const {
        return (std::uint32_t{bytes[o]} << 24) | (std::uint32_t{bytes[o + 1]} << 16) |
               (std::uint32_t{bytes[o + 2]} << 8) | bytes[o + 3];
    }
    std::uint32_t le32(std::size_t o) const {
        return bytes[o] | (std::uint32_t{bytes[o + 1]} << 8) | (std::uint32_t{bytes[o + 2]} << 16) |
               (std::uint32_t{bytes[o + 3]} << 24);
    }
    std::uint32_t le24(std::size_t o) const {
        return bytes[o] | (std::uint32_t{bytes[o + 1]} << 8) | (std::uint32_t{bytes[o + 2]} << 16);
    }
    bool matches(std::size_t o, std::string_view text) const {
        return has(o, text.size()) && std::memcmp(bytes.data() + o, text.data(), text.size()) == 0;
    }
};

std::optional<ImageHeader> readPng(const Reader& r) {
    // Signature, then the first chunk must be IHDR (13 bytes: width, height, ...).
    if (!r.has(0, 24) || !r.matches(12, "IHDR")) return std::nullopt;
    ImageHeader header{ImageFileType::png, r.be32(16), r.be32(20)};
    // The decoder stops reading after the image data, so a file cut short in its last
    // chunks (or with a damaged end) would pass unnoticed: hop from chunk to chunk to a
    // sound IEND chunk (empty, with its fixed CRC).
    header.complete = false;
    std::size_t i = 8;
    while (r.has(i, 12)) {
        const std::size_t length = r.be32(i);
        if (length > 0x7FFFFFFFu) break;  // larger lengths are invalid in PNG
        if (r.matches(i + 4, "IEND")) {
            header.complete = length == 0 && r.be32(i + 8) == 0xAE426082u;
            break;
        }
        i += 12 + length;
    }
    return header;
}

bool isStartOfFrame(std::uint8_t marker) {
    // SOF0..SOF15, except DHT (C4), JPG (C8) and DAC (CC), which share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Follows the entropy-coded data from `offset` to the end-of-image marker. Stuffed bytes
// (FF 00), restart markers, TEM (FF 01) and fill bytes carry no length; other markers of a progressive file
// (tables, further scans) are segments with a length that is skipped.
bool reachesEndOfImage(const Reader& r, std::size_t offset) {
    const std::span<const std::uint8_t> b = r.bytes;
    std::size_t i = offset;
    while (i < b.size()) {
        const void* found = std::memchr(b.data() + i, 0xFF, b.size() - i);
        if (!found) return false;
        i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - b.data()) + 1;
        while (i < b.size() && b[i] == 0xFF) ++i;
        if (i >= b.size()) return false;
        const std::uint8_t marker = b[i++];
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9) return true;
        if (!r.has(i, 2)) return false;
        const std::size_t length = r.be16(i);
        if (length < 2) return false;
        i += length;
    }
    return false;
}

std::optional<ImageHeader> readJpeg(const Reader& r) {
    ImageHeader header{ImageFileType::jpeg};
    bool haveSize = false;
    std::size_t i = 2;
    for (;;) {
        if (!r.has(i, 2) || r.bytes[i] != 0xFF) return std::nullopt;
        while (r.has(i, 2) && r.bytes[i + 1] == 0xFF) ++i;  // fill bytes before a marker
        if (!r.has(i, 4)) return std::nullopt;
        const std::uint8_t marker = r.bytes[i + 1];
        if (marker == 0xD9 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;  // segments without a length
            continue;
        }
        const std::size_t length = r.be16(i + 2);
        if (length < 2 || !r.has(i + 2, length)) return std::nullopt;
        const std::size_t payload = i + 4;
        if (isStartOfFrame(marker) && !haveSize) {
            if (length < 7) return std::nullopt;
            header.height = r.be16(payload + 1);
            header.width = r.be16(payload + 3);
            haveSize = true;
        } else if (marker == 0xE1 && header.orientation == 1) {
            if (auto orientation = readExifOrientation(r.bytes.subspan(payload, length - 2))) {
                header.orientation = *orientation;
            }
        } else if (marker == 0xDA) {
            if (!haveSize) return std::nullopt;
            header.complete = reachesEndOfImage(r, i + 2 + length);
            return header;
        }
        i += 2 + length;
    }
}

// Skips a chain of data sub-blocks starting at i; returns the offset after the zero-length
// terminator, or none when the chain runs past the end.
std::optional<std::size_t> skipSubBlocks(const Reader& r, std::size_t i) {
    while (r.has(i, 1) && r.bytes[i] != 0) i += 1u + r.bytes[i];
    if (!r.has(i, 1)) return std::nullopt;
    return i + 1;
}

std::optional<ImageHeader> readGif(const Reader& r) {
    if (!r.has(0, 13)) return std::nullopt;
    ImageHeader header{ImageFileType::gif, r.le16(6), r.le16(8)};
    // A stream counts as whole only when its structure up to the end of the first frame is
    // sound (no stray bytes between blocks, an LZW code size of 2..8, no block cut off), so
    // a broken stream is refused before any decoder allocates for it.
    header.complete = false;
    std::size_t i = 13;
    const std::uint8_t flags = r.bytes[10];
    if (flags & 0x80) i += 3u * (1u << ((flags & 0x07) + 1));
    for (;;) {
        if (!r.has(i, 1)) return header;
        const std::uint8_t block = r.bytes[i];
        if (block == 0x2C) {
            if (!r.has(i, 10)) return header;
            // The first frame may be larger than the logical screen, and the decoder sizes
            // its surface by the frame.
            header.width = std::max<std::int64_t>(header.width, r.le16(i + 5));
            header.height = std::max<std::int64_t>(header.height, r.le16(i + 7));
            const std::uint8_t frameFlags = r.bytes[i + 9];
            i += 10;
            if (frameFlags & 0x80) i += 3u * (1u << ((frameFlags & 0x07) + 1));
            if (!r.has(i, 1) || r.bytes[i] < 2 || r.bytes[i] > 8) return header;  // LZW code size
            header.complete = skipSubBlocks(r, i + 1).has_value();
            return header;
        }
        if (block != 0x21 || !r.has(i, 2)) return header;  // trailer, stray byte or cut off
        auto next = skipSubBlocks(r, i + 2);
        if (!next) return header;
        i = *next;
    }
}

std::optional<ImageHeader> readBmp(const Reader& r) {
    if (!r.has(14, 4)) return std::nullopt;
    const std::uint32_t infoSize = r.le32(14);
    ImageHeader header{ImageFileType::bmp};
    if (infoSize == 12) {
        if (!r.has(18, 4)) return std::nullopt;
        header.width = r.le16(18);
        header.height = r.le16(20);
    } else {
        if (infoSize < 16 || !r.has(18, 8)) return std::nullopt;
        header.width = static_cast<std::int32_t>(r.le32(18));
        header.height = static_cast<std::int32_t>(r.le32(22));
    }
    header.width = header.width < 0 ? -header.width : header.width;
    header.height = header.height < 0 ? -header.height : header.height;
    return header;
}

std::optional<ImageHeader> readWebp(const Reader& r) {
    ImageHeader header{ImageFileType::webp};
    if (r.matches(12, "VP8 ")) {
        // Frame tag (3 bytes), start code 9D 01 2A, then 14-bit width and height.
        if (!r.has(20, 10) || r.bytes[23] != 0x9D || r.bytes[24] != 0x01 || r.bytes[25] != 0x2A) {
            return std::nullopt;
        }
        header.width = r.le16(26) & 0x3FFF;
        header.height = r.le16(28) & 0x3FFF;
    } else if (r.matches(12, "VP8L")) {
        if (!r.has(20, 5) || r.bytes[20] != 0x2F) return std::nullopt;
        const std::uint32_t bits = r.le32(21);
        header.width = (bits & 0x3FFF) + 1;
        header.height = ((bits >> 14) & 0x3FFF) + 1;
    } else if (r.matches(12, "VP8X")) {
        if (!r.has(20, 10)) return std::nullopt;
        header.width = std::int64_t{r.le24(24)} + 1;
        header.height = std::int64_t{r.le24(27)} + 1;
    } else {
        return std::nullopt;
    }
    return header;
}

}  // namespace

std::string_view imageFileTypeName(ImageFileType type) {
    switch (type) {
        case ImageFileType::png:
            return "PNG";
        case ImageFileType::jpeg:
            return "JPG";
        case ImageFileType::gif:
            return "GIF";
        case ImageFileType::bmp:
            return "BMP";
        case ImageFileType::webp:
            return "WEBP";
    }
    return "";
}

std::optional<ImageHeader> readImageHeader(std::span<const std::uint8_t> bytes) {
    const Reader r{bytes};
    if (r.matches(0, "\x89PNG\r\n\x1A\n")) return readPng(r);
    if (r.has(0, 3) && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return readJpeg(r);
    if (r.matches(0, "GIF87a") || r.matches(0, "GIF89a")) return readGif(r);
    if (r.matches(0, "BM")) return readBmp(r);
    if (r.matches(0, "RIFF") && r.matches(8, "WEBP")) return readWebp(r);
    return std::nullopt;
}

std::optional<int> readExifOrientation(std::span<const std::uint8_t> payload) {
    const Reader r{payload};
    if (!r.matches(0, std::string_view("Exif\0\0", 6))) return std::nullopt;
    const Reader tiff{payload.subspan(6)};
    if (!tiff.has(0, 8)) return std::nullopt;
    bool little;
    if (tiff.matches(0, "II")) {
        little = true;
    } else if (tiff.matches(0, "MM")) {
        little = false;
    } else {
        return std::nullopt;
    }
    auto u16 = [&](std::size_t o) { return little ? tiff.le16(o) : tiff.be16(o); };
    auto u32 = [&](std::size_t o) { return little ? tiff.le32(o) : tiff.be32(o); };
    if (u16(2) != 42) return std::nullopt;
    const std::size_t ifd = u32(4);
    if (!tiff.has(ifd, 2)) return std::nullopt;
    const std::size_t entries = u16(ifd);
    for (std::size_t e = 0; e < entries; ++e) {
        const std::size_t entry = ifd + 2 + e * 12;
        if (!tiff.has(entry, 12)) return std::nullopt;
        if (u16(entry) != 0x0112) continue;
        // Type SHORT, one value, held in the first two bytes of the value field.
        if (u16(entry + 2) != 3 || u32(entry + 4) != 1) return std::nullopt;
        const int value = static_cast<int>(u16(entry + 8));
        if (value < 1 || value > 8) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

}  // namespace engine
