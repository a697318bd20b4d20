// Fuzzes image decoding with arbitrary bytes: no crash, no overrun, no leak, and the
// codec's own promises hold: a refused input leaves the target untouched; a decoded
// picture has the size its header declares (turned by its EXIF orientation), within the
// limits, with a buffer that matches its size. Run with decode_image.dict, which holds
// the formats' signatures and markers and the texts other formats' decoders look for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/core/Log.h"
#include "engine/image/ImageCodec.h"
#include "engine/image/ImageHeader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::setStderrEnabled(false);
    // Nothing asks for the history here. Kept, it grows with every refused input, which
    // libFuzzer takes for a leak: it would stop checking each input for leaks.
    engine::log::narrowHistoryTo({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto header = engine::readImageHeader(bytes);

    engine::Picture picture(2, 1, engine::PixelFormat::rgba32);
    picture.setPixel(1, 0, engine::Color32{1, 2, 3, 4});
    if (engine::decodeImage(bytes, picture)) {
        if (picture.empty() || picture.width() > engine::maxImageSide ||
            picture.height() > engine::maxImageSide ||
            std::int64_t{picture.width()} * picture.height() > engine::maxImagePixels ||
            picture.pixels().size() != picture.rowBytes() * static_cast<std::size_t>(picture.height())) {
            std::abort();
        }
        if (!header) std::abort();                     // decoded without passing the header check
        const bool turned = header->orientation >= 5;  // 5..8 swap the sides
        const std::int64_t w = turned ? header->height : header->width;
        const std::int64_t h = turned ? header->width : header->height;
        // A GIF's header gives the larger of its screen and its first frame; the picture
        // is the frame.
        const bool sizeOk = header->type == engine::ImageFileType::gif
                                ? picture.width() <= w && picture.height() <= h
                                : picture.width() == w && picture.height() == h;
        if (!sizeOk) std::abort();
        // Touch the corners so that a wrong buffer size shows under AddressSanitizer.
        (void)picture.getPixel(picture.width() - 1, picture.height() - 1);
        (void)picture.sampleBilinear(1.0f, 1.0f);
    } else if (picture.width() != 2 || picture.height() != 1 ||
               picture.getPixel(1, 0) != engine::Color32{1, 2, 3, 4}) {
        std::abort();
    }
    return 0;
}
