/*
 * Turns a photo file into a small masked picture and converts pictures to and from Base64 text.
 * LoadTextureFromFile drives the first path: it decodes, fixes the target size from the uncut
 * photo, then passes the picture through ApplyCircleMask and ScaleTexture, each of which builds a
 * new picture and leaves its input alone. The two Decode functions share decodeText and differ
 * only in what a failed decode gives; EncodePicture goes the other way. No state is kept between
 * calls.
 */
#include "game/collection/MarblePicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/image/ImageCodec.h"
#include "engine/storage/Base64.h"

namespace game {
namespace {

// The disc test of the mask, in single precision with (y - r)^2 added first.
bool insideDisc(int x, int y, float r) {
    const float dy = static_cast<float>(y) - r;
    const float dx = static_cast<float>(x) - r;
    float sum = dy * dy;
    sum += dx * dx;
    return std::sqrt(sum) <= r;
}

// The columns [first, last] of row y that keep their alpha; first > last when none do.
// The test grows with |x - r| (every float step is monotone), so the kept columns form one
// run around r: estimate its ends in double precision, then settle them with the exact
// test so that the result is the same as testing every pixel.
struct Run {
    // Both ends are inclusive, so a row without kept columns needs first > last; {1, 0} is that
    // marker.
    int first;
    int last;
};

Run discRun(int y, int side, float r) {
    const int centre = std::clamp(static_cast<int>(r), 0, side - 1);
    // The centre column is as near to r as any column, so if it fails the whole row fails. With
    // side 5, r is 2.5 and row 0 gives sqrt(6.25 + 0.25) > 2.5: nothing is kept.
    if (!insideDisc(centre, y, r)) return Run{1, 0};
    const double dy = static_cast<double>(y) - r;
    const double half = std::sqrt(std::max(0.0, static_cast<double>(r) * r - dy * dy));
    // Clamping each end to its own side of the centre column, which has passed the test, gives the
    // settling loops a sure place to stop. With side 5 and y = 1, half is 2, so last = floor(4.5)
    // = 4 and first = ceil(0.5) = 1; column 0 is cleared.
    int last = std::clamp(static_cast<int>(std::floor(r + half)), centre, side - 1);
    int first = std::clamp(static_cast<int>(std::ceil(r - half)), 0, centre);
    while (last + 1 < side && insideDisc(last + 1, y, r)) ++last;
    while (last > centre && !insideDisc(last, y, r)) --last;
    while (first > 0 && insideDisc(first - 1, y, r)) --first;
    while (first < centre && !insideDisc(first, y, r)) ++first;
    return Run{first, last};
}

int truncatedSide(float ratio, int maxWidthHeight) {
    return static_cast<int>(ratio * static_cast<float>(maxWidthHeight));
}

}  // namespace

std::shared_ptr<engine::Picture> LoadTextureFromFile(const std::string& path, int maxWidthHeight,
                                                     engine::PixelFormat format, bool mipmap) {
    std::error_code ec;
    // The error_code overload makes a failed lookup count as no file instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;

    engine::Picture picture(0, 0, format, mipmap);
    if (const auto bytes = engine::readFileBytes(path)) {
        engine::decodeImage(*bytes, picture);  // what it leaves is what is processed
    }
    if (picture.empty()) return nullptr;

    const float w = static_cast<float>(picture.width());
    const float h = static_cast<float>(picture.height());
    int targetWidth;
    int targetHeight;
    // A square photo takes the else branch, where the ratio is 1 and both sides become
    // maxWidthHeight. A 2000 x 3000 photo gives 170 x 256, from 170.67 truncated.
    if (w > h) {
        targetWidth = maxWidthHeight;
        targetHeight = truncatedSide(h / w, maxWidthHeight);
    } else {
        targetWidth = truncatedSide(w / h, maxWidthHeight);
        targetHeight = maxWidthHeight;
    }
    targetWidth = std::max(targetWidth, 1);
    targetHeight = std::max(targetHeight, 1);

    // The target size must come from the photo, since the masked picture is square. Scaling that
    // square to unequal sides stretches the disc into an ellipse.
    const std::shared_ptr<engine::Picture> masked = ApplyCircleMask(picture);
    return ScaleTexture(*masked, targetWidth, targetHeight);
}

std::shared_ptr<engine::Picture> ApplyCircleMask(const engine::Picture& source) {
    const int side = std::min(source.width(), source.height());
    const int offsetX = (source.width() - side) / 2;
    const int offsetY = (source.height() - side) / 2;
    auto result = std::make_shared<engine::Picture>(side, side, source.format(), source.mipCount() > 1);
    const float r = static_cast<float>(side) * 0.5f;
    const int bpp = source.bytesPerPixel();
    const bool alpha = source.hasAlpha();

    for (int y = 0; y < side; ++y) {
        const std::uint8_t* from = source.row(offsetY + y).data() + static_cast<std::size_t>(offsetX) * bpp;
        std::span<std::uint8_t> to = result->row(y);
        // The length is that of the result's row, so the copy relies on both pictures having the
        // same format.
        std::memcpy(to.data(), from, to.size());
        if (!alpha) continue;
        const Run run = discRun(y, side, r);
        const bool anyKept = run.first <= run.last;
        // With nothing kept both bounds are side: the first loop clears the whole row and the
        // second does not run.
        const int keptFrom = anyKept ? run.first : side;
        const int keptTo = anyKept ? run.last + 1 : side;
        for (int x = 0; x < keptFrom; ++x) to[static_cast<std::size_t>(x) * bpp + 3] = 0;
        for (int x = keptTo; x < side; ++x) to[static_cast<std::size_t>(x) * bpp + 3] = 0;
    }
    result->finish();
    return result;
}

std::shared_ptr<engine::Picture> ScaleTexture(const engine::Picture& source, int targetWidth,
                                              int targetHeight) {
    auto result = std::make_shared<engine::Picture>(targetWidth, targetHeight, source.format(), false);
    if (!result->empty()) {
        // Reached only for a non-empty result, so neither division is by zero. The fractions start
        // at 0 and stop short of 1: for 256 columns the last u is 255/256.
        const float su = 1.0f / static_cast<float>(targetWidth);
        const float sv = 1.0f / static_cast<float>(targetHeight);
        const int bpp = result->bytesPerPixel();
        for (int y = 0; y < targetHeight; ++y) {
            const float v = sv * static_cast<float>(y);
            std::uint8_t* to = result->row(y).data();
            for (int x = 0; x < targetWidth; ++x) {
                const float u = su * static_cast<float>(x);
                const engine::Color sample = source.sampleBilinear(u, v);
                std::uint8_t* pixel = to + static_cast<std::size_t>(x) * bpp;
                pixel[0] = engine::channelToByte(sample.r);
                pixel[1] = engine::channelToByte(sample.g);
                pixel[2] = engine::channelToByte(sample.b);
                if (bpp == 4) pixel[3] = engine::channelToByte(sample.a);
            }
        }
    }
    result->finish();
    return result;
}

namespace {

// The picture text's picture; empty when nothing decoded, `decoded` tells whether it did.
std::shared_ptr<engine::Picture> decodeText(const std::string& text, bool& decoded) {
    auto picture = std::make_shared<engine::Picture>();
    const auto bytes = engine::base64Decode(text);
    // The && keeps a failed Base64 decode, which has no bytes to dereference, away from the image
    // decoder.
    decoded = bytes && engine::decodeImage(*bytes, *picture);
    return picture;
}

}  // namespace

std::shared_ptr<engine::Sprite> DecodePictureStrict(const std::string& imageBase64) {
    bool decoded = false;
    auto picture = decodeText(imageBase64, decoded);
    return decoded ? engine::makeSprite(std::move(picture)) : nullptr;
}

std::shared_ptr<engine::Sprite> DecodePictureLenient(const std::string& imageBase64) {
    bool decoded = false;
    // The flag is ignored here, so a failed decode still reaches makeSprite.
    return engine::makeSprite(decodeText(imageBase64, decoded));
}

std::string EncodePicture(const engine::Picture* picture) {
    if (!picture) return "";
    const std::vector<std::uint8_t> png = engine::encodePng(*picture);
    if (png.empty()) return "";
    return engine::base64Encode(png);
}

}  // namespace game
