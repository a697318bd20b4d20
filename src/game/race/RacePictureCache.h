#pragma once
// The race pictures of the marbles' photos, kept from race to race. Decoding a photo,
// resampling it to the marble's size and masking it to a disc is most of a race's
// set-up, and races run one after another (simulate, or race after race from the lobby)
// show the same photos. An entry is found by the photo's own text and the picture's
// size, so a changed photo is simply another entry; the oldest entries go first once
// there are `capacity`. The pictures are made the same way whether found or not, so a
// race never depends on what ran before it.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/image/Sprite.h"

namespace game {

class RacePictureCache {
public:
    static constexpr std::size_t capacity = 32;

    // The picture made for this photo at width x height, or null.
    static std::shared_ptr<engine::Sprite> Find(const std::string& imageBase64, int width, int height);
    // Whether a picture of this photo is kept at any size.
    static bool Has(const std::string& imageBase64);
    static void Keep(const std::string& imageBase64, int width, int height,
                     std::shared_ptr<engine::Sprite> sprite);
    static std::size_t Size();
    static void Clear();
};

}  // namespace game
