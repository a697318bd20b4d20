#pragma once
// Image files made by the tests themselves: pictures with a recognisable pattern, and
// small byte-level edits of encoded files (EXIF segments, forged headers).
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "engine/image/Picture.h"

namespace imagetest {

// A w x h picture whose pixel (x, y) has red = x mod 256, green = y mod 256, blue made of
// the high bits of x and y, so every pixel of a picture up to 4096 a side is unique.
inline engine::Picture positionPattern(int w, int h, engine::PixelFormat format) {
    engine::Picture p(w, h, format);
    const int bpp = p.bytesPerPixel();
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = p.row(y).data();
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = row + static_cast<std::size_t>(x) * bpp;
            px[0] = static_cast<std::uint8_t>(x & 0xFF);
            px[1] = static_cast<std::uint8_t>(y & 0xFF);
            px[2] = static_cast<std::uint8_t>((((x >> 8) & 0x0F) << 4) | ((y >> 8) & 0x0F));
            if (bpp == 4) px[3] = static_cast<std::uint8_t>(255 - ((x + y) & 0x7F));
        }
    }
    return p;
}

// A w x h picture of four flat quadrants: top-left red, top-right green, bottom-left blue,
// bottom-right white. Survives lossy compression well enough to tell the quadrants apart.
inline engine::Picture quadrants(int w, int h) {
    engine::Picture p(w, h, engine::PixelFormat::rgb24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2;
            const bool bottom = y >= h / 2;
            engine::Color32 c{0, 0, 0, 255};
            if (!right && !bottom) c = {255, 0, 0, 255};
            if (right && !bottom) c = {0, 255, 0, 255};
            if (!right && bottom) c = {0, 0, 255, 255};
            if (right && bottom) c = {255, 255, 255, 255};
            p.setPixel(x, y, c);
        }
    }
    return p;
}

// An APP1 Exif segment (marker included) whose IFD0 holds only the Orientation tag.
inline std::vector<std::uint8_t> exifSegment(int orientation, bool bigEndian = false) {
    auto u16 = [&](std::vector<std::uint8_t>& out, unsigned v) {
        if (bigEndian) {
            out.push_back(static_cast<std::uint8_t>(v >> 8));
            out.push_back(static_cast<std::uint8_t>(v));
        } else {
            out.push_back(static_cast<std::uint8_t>(v));
            out.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    };
    auto u32 = [&](std::vector<std::uint8_t>& out, unsigned v) {
        if (bigEndian) {
            u16(out, v >> 16);
            u16(out, v & 0xFFFF);
        } else {
            u16(out, v & 0xFFFF);
            u16(out, v >> 16);
        }
    };
    std::vector<std::uint8_t> tiff;
    tiff.push_back(bigEndian ? 'M' : 'I');
    tiff.push_back(bigEndian ? 'M' : 'I');
    u16(tiff, 42);
    u32(tiff, 8);       // IFD0 right after the header
    u16(tiff, 1);       // one entry
    u16(tiff, 0x0112);  // Orientation
    u16(tiff, 3);       // SHORT
    u32(tiff, 1);
    u16(tiff, static_cast<unsigned>(orientation));
    u16(tiff, 0);
    u32(tiff, 0);  // no next IFD
    std::vector<std::uint8_t> segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    for (std::uint8_t byte : tiff) segment.push_back(byte);
    const std::size_t length = segment.size() - 2;
    segment[2] = static_cast<std::uint8_t>(length >> 8);
    segment[3] = static_cast<std::uint8_t>(length);
    return segment;
}

// `jpeg` with `segment` inserted right after its start-of-image marker.
inline std::vector<std::uint8_t> withSegment(std::vector<std::uint8_t> jpeg,
                                             const std::vector<std::uint8_t>& segment) {
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

inline void putBe32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v >> 24);
    out[at + 1] = static_cast<std::uint8_t>(v >> 16);
    out[at + 2] = static_cast<std::uint8_t>(v >> 8);
    out[at + 3] = static_cast<std::uint8_t>(v);
}

// The first 33 bytes of a PNG file (signature and IHDR chunk) declaring w x h, 8-bit RGBA.
inline std::vector<std::uint8_t> pngHeader(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                   0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    b.resize(33, 0);
    putBe32(b, 16, w);
    putBe32(b, 20, h);
    b[24] = 8;  // bit depth
    b[25] = 6;  // RGBA
    return b;
}

// Bytes that our header check reads as a whole 64 x 64 JPEG, but that a loader which
// guesses the format takes for an SVG image of `side` x `side` pixels: a TEM marker that
// the guess reads as a segment running past the end, then a comment segment holding the
// SVG element (before any zero byte, where the guess stops looking), a frame header, a
// scan with a few bytes of data and the end-of-image marker. A JPEG decoder refuses it
// (it has no tables).
inline std::vector<std::uint8_t> svgInJpeg(int side) {
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(side) +
                            "\" height=\"" + std::to_string(side) +
                            "\"><rect width=\"100%\" height=\"100%\" fill=\"red\"/></svg>";
    std::vector<std::uint8_t> out = {0xFF, 0xD8, 0xFF, 0x01, 0xFF, 0xFE};
    std::string comment = svg;
    comment.resize(0x0101 - 2, ' ');  // a length whose bytes are both non-zero
    out.push_back(0x01);
    out.push_back(0x01);
    out.insert(out.end(), comment.begin(), comment.end());
    const std::uint8_t frame[] = {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x40,
                                  0x00, 0x40, 0x01, 0x01, 0x11, 0x00};
    const std::uint8_t scan[] = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00,
                                 0x3F, 0x00, 0x12, 0x34, 0x56, 0x78, 0xFF, 0xD9};
    out.insert(out.end(), std::begin(frame), std::end(frame));
    out.insert(out.end(), std::begin(scan), std::end(scan));
    return out;
}

}  // namespace imagetest
