#include "engine/services/PictureThumbnails.h"

#include <algorithm>

#include "engine/image/ImageCodec.h"
#include "engine/image/Sprite.h"
#include "engine/ui/Widgets.h"

namespace engine {

std::shared_ptr<Picture> makeThumbnail(const std::string& path, const std::atomic<bool>& cancel) {
    std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(path);
    if (!bytes || cancel) return nullptr;
    Picture source;
    if (!decodeImage(*bytes, source) || source.empty() || cancel) return nullptr;
    bytes.reset();

    const int side = std::min(source.width(), source.height());
    const int ox = (source.width() - side) / 2;
    const int oy = (source.height() - side) / 2;
    const int t = std::min(kThumbnailSide, side);
    auto thumb = std::make_shared<Picture>(t, t, PixelFormat::rgba32);
    for (int ty = 0; ty < t; ++ty) {
        if (cancel) return nullptr;
        const int y0 = oy + static_cast<int>(static_cast<long long>(ty) * side / t);
        const int y1 = std::max(y0 + 1, oy + static_cast<int>(static_cast<long long>(ty + 1) * side / t));
        for (int tx = 0; tx < t; ++tx) {
            const int x0 = ox + static_cast<int>(static_cast<long long>(tx) * side / t);
            const int x1 = std::max(x0 + 1, ox + static_cast<int>(static_cast<long long>(tx + 1) * side / t));
            // The average of the source box keeps a shrunk photo smooth, where one sample a
            // pixel would shimmer.
            unsigned long long sum[4] = {0, 0, 0, 0};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const Color32 c = source.getPixel(x, y);
                    sum[0] += c.r;
                    sum[1] += c.g;
                    sum[2] += c.b;
                    sum[3] += c.a;
                }
            const unsigned long long n = static_cast<unsigned long long>(y1 - y0) * (x1 - x0);
            thumb->setPixel(tx, ty,
                            {static_cast<std::uint8_t>(sum[0] / n), static_cast<std::uint8_t>(sum[1] / n),
                             static_cast<std::uint8_t>(sum[2] / n), static_cast<std::uint8_t>(sum[3] / n)});
        }
    }
    thumb->finish();
    return thumb;
}

void PictureThumbnails::add(Image& image, std::string path) {
    waiting_.push_back(Job{&image, std::move(path), {}});
}

void PictureThumbnails::onFrame() {
    if (waitEachFrame)
        for (Job& job : running_) job.result.wait();
    for (auto it = running_.begin(); it != running_.end();) {
        if (it->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        if (std::shared_ptr<Picture> thumb = it->result.get()) {
            it->image->sprite = makeSprite(std::move(thumb));
            it->image->tint = Color{1, 1, 1, 1};
        }
        it = running_.erase(it);
    }
    while (running_.size() < kThumbnailsAtOnce && !waiting_.empty()) {
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        std::shared_ptr<std::atomic<bool>> cancel = cancel_;
        job.result = std::async(std::launch::async,
                                [path = job.path, cancel] { return makeThumbnail(path, *cancel); });
        running_.push_back(std::move(job));
    }
}

void PictureThumbnails::onDestroy() {
    cancel_->store(true);
    waiting_.clear();
    // The futures of std::async wait for their threads as they go.
    running_.clear();
}

}  // namespace engine
