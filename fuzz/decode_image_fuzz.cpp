// Fuzzes image decoding with arbitrary bytes: no crash, no overrun, and the codec's own
// promises hold (a refused input leaves the target untouched; a decoded picture is within
// the size limits and its buffer matches its size).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/core/Log.h"
#include "engine/image/ImageCodec.h"
#include "engine/image/ImageHeader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::setStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    (void)engine::readImageHeader(bytes);

    engine::Picture picture(2, 1, engine::PixelFormat::rgba32);
    picture.setPixel(1, 0, engine::Color32{1, 2, 3, 4});
    if (engine::decodeImage(bytes, picture)) {
        if (picture.empty() || picture.width() > engine::maxImageSide ||
            picture.height() > engine::maxImageSide ||
            std::int64_t{picture.width()} * picture.height() > engine::maxImagePixels ||
            picture.pixels().size() != picture.rowBytes() * static_cast<std::size_t>(picture.height())) {
            std::abort();
        }
        // Touch the corners so that a wrong buffer size shows under AddressSanitizer.
        (void)picture.getPixel(picture.width() - 1, picture.height() - 1);
        (void)picture.sampleBilinear(1.0f, 1.0f);
    } else if (picture.width() != 2 || picture.height() != 1 ||
               picture.getPixel(1, 0) != engine::Color32{1, 2, 3, 4}) {
        std::abort();
    }
    return 0;
}
