#include "game/collection/MarbleDisc.h"

#include <thread>

#include "engine/image/SdlThreadState.h"

namespace game {
namespace {

std::shared_ptr<engine::Picture> withAlpha(std::shared_ptr<engine::Picture> picture) {
    if (picture->hasAlpha()) return picture;
    auto rgba =
        std::make_shared<engine::Picture>(picture->width(), picture->height(), engine::PixelFormat::rgba32);
    for (int y = 0; y < picture->height(); ++y) {
        const std::uint8_t* from = picture->row(y).data();
        std::uint8_t* to = rgba->row(y).data();
        for (int x = 0; x < picture->width(); ++x) {
            to[4 * x + 0] = from[3 * x + 0];
            to[4 * x + 1] = from[3 * x + 1];
            to[4 * x + 2] = from[3 * x + 2];
            to[4 * x + 3] = 255;
        }
    }
    rgba->finish();
    return rgba;
}

}  // namespace

std::shared_ptr<engine::Picture> MakeMarbleDisc(const std::string& pictureText, int side) {
    if (side <= 0) return nullptr;
    const auto decoded = DecodePictureStrict(pictureText);
    if (!decoded) return nullptr;
    return ApplyCircleMask(*withAlpha(ScaleTexture(*decoded->picture, side, side)));
}

const MarbleDiscCache::Entry* MarbleDiscCache::find(const std::string& pictureText, int side) const {
    for (const Entry& e : entries_)
        if (e.side == side && e.text == pictureText) return &e;
    return nullptr;
}

std::shared_ptr<engine::Picture> MarbleDiscCache::get(const std::string& pictureText, int side) {
    {
        std::lock_guard lock(mutex_);
        if (const Entry* e = find(pictureText, side)) return e->picture;
    }
    // Made outside the lock: two threads asking at once both make the same pixels.
    auto picture = MakeMarbleDisc(pictureText, side);
    std::lock_guard lock(mutex_);
    if (const Entry* e = find(pictureText, side)) return e->picture;
    entries_.push_back({pictureText, side, picture});
    while (entries_.size() > capacity_) entries_.pop_front();
    return picture;
}

std::size_t MarbleDiscCache::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

MarbleDiscCache& marbleDiscs() {
    // 14 marbles at two sides, and room for the pictures being edited. One for the process
    // behind its own lock: the races run apart on worker threads find the game's discs
    // made, and a disc is made once whichever session asks first.
    static MarbleDiscCache* cache = new MarbleDiscCache(40);  // outlives a worker still filling it
    return *cache;
}

std::shared_ptr<engine::Sprite> MarbleDisc(const std::string& pictureText, int side) {
    auto picture = marbleDiscs().get(pictureText, side);
    return picture ? engine::makeSprite(std::move(picture)) : nullptr;
}

std::shared_ptr<engine::Sprite> MarbleDiscOrEmpty(const std::string& pictureText, int side) {
    auto sprite = MarbleDisc(pictureText, side);
    return sprite ? sprite : engine::makeSprite(std::make_shared<engine::Picture>());
}

void PrepareMarbleDiscs(std::vector<std::string> pictureTexts, int side) {
    std::thread([texts = std::move(pictureTexts), side] {
        const engine::SdlThreadState sdl;
        for (const std::string& text : texts)
            if (!text.empty()) (void)marbleDiscs().get(text, side);
    }).detach();
}

}  // namespace game
