#include "engine/image/GifDecoder.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/image/ImageHeader.h"

namespace engine {
namespace {

// Reads forward through the file; every read says whether the bytes were there.
struct Cursor {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;

    bool has(std::size_t count) const { return at <= bytes.size() && count <= bytes.size() - at; }
    std::optional<std::uint8_t> byte() {
        if (!has(1)) return std::nullopt;
        return bytes[at++];
    }
    std::optional<std::span<const std::uint8_t>> take(std::size_t count) {
        if (!has(count)) return std::nullopt;
        const std::span<const std::uint8_t> taken = bytes.subspan(at, count);
        at += count;
        return taken;
    }
};

std::uint32_t le16(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | (std::uint32_t{b[at + 1]} << 8);
}

// A colour table of flags' size (3 * 2^(n+1) bytes) when its flag bit is set, else none.
std::optional<std::span<const std::uint8_t>> readColourTable(Cursor& c, std::uint8_t flags) {
    if (!(flags & 0x80)) return std::span<const std::uint8_t>{};
    return c.take(3u * (2u << (flags & 0x07)));
}

// Sub-blocks up to their zero terminator, appended to `into` when it is given.
bool readSubBlocks(Cursor& c, std::vector<std::uint8_t>* into) {
    for (;;) {
        const std::optional<std::uint8_t> size = c.byte();
        if (!size) return false;
        if (*size == 0) return true;
        const auto data = c.take(*size);
        if (!data) return false;
        if (into) into->insert(into->end(), data->begin(), data->end());
    }
}

constexpr unsigned maxCodes = 4096;  // GIF codes are at most 12 bits wide
constexpr int maxCodeWidth = 12;

// Decodes LZW `data` into exactly `out.size()` colour indices, each below `colours`.
// False on a code not yet in the table, an index outside the colour table, or more or
// fewer indices than `out` holds.
bool decodeLzw(std::span<const std::uint8_t> data, int minCodeSize, std::size_t colours,
               std::span<std::uint8_t> out) {
    const unsigned clear = 1u << minCodeSize;
    const unsigned end = clear + 1;
    // Each table entry is its prefix entry plus one last index; `first` and `length` let a
    // string be written back to front straight into `out` without a stack.
    std::array<std::uint16_t, maxCodes> prefix{};
    std::array<std::uint8_t, maxCodes> last{};
    std::array<std::uint8_t, maxCodes> first{};
    std::array<std::uint16_t, maxCodes> length{};
    for (unsigned i = 0; i < clear; ++i) {
        last[i] = first[i] = static_cast<std::uint8_t>(i);
        length[i] = 1;
    }

    unsigned next = end + 1;
    int width = minCodeSize + 1;
    std::optional<unsigned> previous;
    std::uint32_t bits = 0;
    int bitCount = 0;
    std::size_t in = 0;
    std::size_t written = 0;

    for (;;) {
        while (bitCount < width) {
            // Many encoders stop without an end code; the frame is whole if every pixel came.
            if (in == data.size()) return written == out.size();
            bits |= std::uint32_t{data[in++]} << bitCount;
            bitCount += 8;
        }
        const unsigned code = bits & ((1u << width) - 1u);
        bits >>= width;
        bitCount -= width;

        if (code == clear) {
            next = end + 1;
            width = minCodeSize + 1;
            previous.reset();
            continue;
        }
        if (code == end) break;

        unsigned entry = code;
        if (code < next && (code < clear || code > end)) {
            if (previous && next < maxCodes) {
                prefix[next] = static_cast<std::uint16_t>(*previous);
                last[next] = first[code];
                first[next] = first[*previous];
                length[next] = static_cast<std::uint16_t>(length[*previous] + 1);
                ++next;
            }
        } else if (code == next && previous && next < maxCodes) {
            // The code being defined by this very step: the previous string plus its own
            // first index.
            prefix[next] = static_cast<std::uint16_t>(*previous);
            last[next] = first[*previous];
            first[next] = first[*previous];
            length[next] = static_cast<std::uint16_t>(length[*previous] + 1);
            ++next;
        } else {
            return false;  // beyond the table, or a string entry with nothing to build on
        }

        const std::size_t count = length[entry];
        if (count > out.size() - written) return false;
        unsigned walk = entry;
        for (std::size_t k = count; k-- > 0;) {
            if (last[walk] >= colours) return false;
            out[written + k] = last[walk];
            walk = prefix[walk];
        }
        written += count;
        previous = entry;
        if (next == (1u << width) && width < maxCodeWidth) ++width;
    }
    return written == out.size();
}

// The picture row of each row in the order the frame stores them.
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    constexpr std::array<std::pair<int, int>, 4> passes{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
    for (const auto& [start, step] : passes) {
        for (int y = start; y < height; y += step) order.push_back(y);
    }
    return order;
}

}  // namespace

bool decodeGif(std::span<const std::uint8_t> bytes, Picture& into) {
    Cursor c{bytes};
    const auto screen = c.take(13);
    if (!screen) return false;
    const std::string_view signature(reinterpret_cast<const char*>(screen->data()), 6);
    if (signature != "GIF87a" && signature != "GIF89a") return false;
    const auto global = readColourTable(c, (*screen)[10]);
    if (!global) return false;

    int transparent = -1;  // the transparent colour's index, or none
    for (;;) {
        const std::optional<std::uint8_t> block = c.byte();
        if (!block) return false;
        if (*block == 0x21) {
            const std::optional<std::uint8_t> label = c.byte();
            if (!label) return false;
            if (*label == 0xF9) {
                // Graphic Control Extension: one sub-block of (at least) 4 bytes, whose flags'
                // low bit says that the 4th byte names the transparent colour.
                if (!c.has(5) || c.bytes[c.at] < 4) return false;
                const std::uint8_t flags = c.bytes[c.at + 1];
                const std::uint8_t index = c.bytes[c.at + 4];
                transparent = (flags & 0x01) ? int{index} : -1;
            }
            if (!readSubBlocks(c, nullptr)) return false;
            continue;
        }
        if (*block != 0x2C) return false;  // a trailer before any frame, or a stray byte
        break;
    }

    const auto descriptor = c.take(9);
    if (!descriptor) return false;
    const int width = static_cast<int>(le16(*descriptor, 4));
    const int height = static_cast<int>(le16(*descriptor, 6));
    const std::uint8_t frameFlags = (*descriptor)[8];
    const auto local = readColourTable(c, frameFlags);
    if (!local) return false;
    const std::optional<std::uint8_t> minCodeSize = c.byte();
    if (!minCodeSize || *minCodeSize < 2 || *minCodeSize > 8) return false;
    std::vector<std::uint8_t> data;
    if (!readSubBlocks(c, &data)) return false;

    if (width <= 0 || height <= 0 || width > maxImageSide || height > maxImageSide ||
        std::int64_t{width} * height > maxImagePixels) {
        return false;
    }
    const std::span<const std::uint8_t> palette = local->empty() ? *global : *local;
    const std::size_t colours = palette.size() / 3;
    if (colours == 0) return false;  // nothing to give an index a colour

    std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (!decodeLzw(data, *minCodeSize, colours, indices)) return false;

    // Only now, with every pixel known, is the target touched.
    const PixelFormat format = transparent >= 0 ? PixelFormat::rgba32 : PixelFormat::rgb24;
    into.reset(width, height, format);
    const std::vector<int> order = rowOrder(height, (frameFlags & 0x40) != 0);
    const int bpp = into.bytesPerPixel();
    for (int stored = 0; stored < height; ++stored) {
        std::uint8_t* row = into.row(order[static_cast<std::size_t>(stored)]).data();
        const std::uint8_t* source = indices.data() + static_cast<std::size_t>(stored) * width;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t index = source[x];
            std::uint8_t* px = row + static_cast<std::size_t>(x) * bpp;
            std::memcpy(px, palette.data() + std::size_t{index} * 3, 3);
            if (bpp == 4) px[3] = index == transparent ? 0 : 255;
        }
    }
    into.finish();
    return true;
}

}  // namespace engine
