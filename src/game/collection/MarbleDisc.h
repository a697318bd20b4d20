#pragma once
// The disc picture of a marble's photo: the one way every view of a marble (collection and
// roster tiles, the big previews, the race marble and what copies its look: standings,
// progress strip, podium, photo finish) turns picture text into what it shows.
//
// Picture text -> decode (DecodePictureStrict) -> ScaleTexture to side x side -> rgba32 ->
// ApplyCircleMask. The stored picture is already a disc squeezed to the photo's aspect
// ratio; scaling it into a square shows it round again, and the mask gives it transparent
// corners also when the stored picture has no alpha channel.
//
// The cache: a lobby shows every marble on two tiles and rebuilds them after each race,
// and a race makes each photo marble's disc while the loading overlay is up. Making one
// disc of the 256 x 192 picture a phone photo is stored as (decode, scale, mask) takes
// about 4.5 ms at the tiles' side and 1.8 ms at the race's; a cached one about 2 us
// (picture_bench BM_MarbleDisc*, medians of 5). Without it the 28 tiles of a full
// collection would cost the frame that builds the lobby some 125 ms. Entries are found by
// the picture text itself and the side, so an entry can never show another picture;
// pictures are never changed in place. Bounded, the oldest entry goes first.
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/image/Picture.h"
#include "engine/image/Sprite.h"
#include "game/collection/MarblePicture.h"

namespace game {

// The side of the disc the marble tiles and the big previews show: the longest side a
// picked picture is stored at, so the stored pixels are kept.
inline constexpr int kTileDiscSide = pickedPictureMaxSide;

// The disc picture made the plain way, without the cache: nullptr when the text does not
// decode as a picture or `side` is 0 or less. rgba32, no mip chain, finished.
std::shared_ptr<engine::Picture> MakeMarbleDisc(const std::string& pictureText, int side);

// A bounded cache of MakeMarbleDisc's results (a text that does not decode is kept as
// nullptr too). Thread-safe: the start-up fills it on a worker.
class MarbleDiscCache {
public:
    explicit MarbleDiscCache(std::size_t capacity) : capacity_(capacity) {}

    // What MakeMarbleDisc(pictureText, side) gives, made at most once while kept.
    std::shared_ptr<engine::Picture> get(const std::string& pictureText, int side);
    std::size_t size() const;

private:
    struct Entry {
        std::string text;
        int side;
        std::shared_ptr<engine::Picture> picture;
    };
    const Entry* find(const std::string& pictureText, int side) const;

    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<Entry> entries_;  // oldest first
};

// The process-wide cache: a full collection at the tiles' side and a roster at the race's.
MarbleDiscCache& marbleDiscs();

// A sprite (pivot at the centre, 100 pixels per unit) of the cached disc; nullptr when the
// text does not decode.
std::shared_ptr<engine::Sprite> MarbleDisc(const std::string& pictureText, int side);

// As MarbleDisc, but a text that does not decode gives a sprite of an empty picture (which
// shows nothing).
std::shared_ptr<engine::Sprite> MarbleDiscOrEmpty(const std::string& pictureText, int side);

// Makes these texts' discs at `side` on a worker thread ahead of their first use, so that
// the screens built later find them made.
void PrepareMarbleDiscs(std::vector<std::string> pictureTexts, int side);

}  // namespace game
