#include "engine/services/PictureThumbnails.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>

#include "engine/core/Log.h"
#include "engine/image/ImageCodec.h"
#include "engine/image/SdlThreadState.h"
#include "engine/image/Sprite.h"
#include "engine/ui/Widgets.h"

namespace engine {
namespace {

// The decode threads that destroyed lists left behind, joined once they have finished.
class LeftDecodes {
public:
    // The decodes write to the log: touching it here sets it up first, so that at exit it
    // is torn down only after this has joined them.
    LeftDecodes() { (void)log::historyContains("\n"); }
    // At exit: whatever still runs stops at its next check and is joined.
    ~LeftDecodes() { joinAll(); }

    void adopt(std::thread worker, std::shared_ptr<std::atomic<bool>> finished) {
        std::lock_guard lock(mutex_);
        left_.push_back({std::move(worker), std::move(finished)});
    }
    // Joins the threads that have finished.
    void reap() {
        std::vector<std::thread> done;
        {
            std::lock_guard lock(mutex_);
            for (auto it = left_.begin(); it != left_.end();) {
                if (!it->finished->load()) {
                    ++it;
                    continue;
                }
                done.push_back(std::move(it->worker));
                it = left_.erase(it);
            }
        }
        for (std::thread& t : done) t.join();
    }
    void joinAll() {
        std::vector<Left> all;
        {
            std::lock_guard lock(mutex_);
            all.swap(left_);
        }
        for (Left& l : all) l.worker.join();
    }
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return left_.size();
    }

private:
    struct Left {
        std::thread worker;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::mutex mutex_;
    std::vector<Left> left_;
};

LeftDecodes& leftDecodes() {
    static LeftDecodes left;
    return left;
}

}  // namespace

void waitForThumbnailDecodes() {
    leftDecodes().joinAll();
}

std::size_t thumbnailDecodesLeft() {
    return leftDecodes().count();
}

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
    waiting_.push_back(Job{&image, std::move(path), {}, {}, {}});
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
        // The result is the worker's last act but one: the join waits for its return only.
        it->worker.join();
        it = running_.erase(it);
    }
    if (running_.size() < kThumbnailsAtOnce && !waiting_.empty()) leftDecodes().reap();
    while (running_.size() < kThumbnailsAtOnce && !waiting_.empty()) {
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        std::promise<std::shared_ptr<Picture>> promise;
        job.result = promise.get_future();
        job.finished = std::make_shared<std::atomic<bool>>(false);
        // The worker holds its own copies only: the path, the decoder, the cancel flag and
        // the two ends it reports through.
        job.worker = std::thread([path = job.path, decode = this->decode, cancel = cancel_,
                                  finished = job.finished, promise = std::move(promise)]() mutable {
            const SdlThreadState sdl;
            std::shared_ptr<Picture> thumb;
            try {
                thumb = decode(path, *cancel);
            } catch (const std::exception&) {
                // Out of memory on a huge picture: no preview, as for any that fails.
            }
            promise.set_value(std::move(thumb));
            finished->store(true);
        });
        running_.push_back(std::move(job));
    }
}

PictureThumbnails::~PictureThumbnails() {
    leave();
}

void PictureThumbnails::onDestroy() {
    leave();
}

void PictureThumbnails::leave() {
    cancel_->store(true);
    waiting_.clear();
    for (Job& job : running_) leftDecodes().adopt(std::move(job.worker), std::move(job.finished));
    running_.clear();
    leftDecodes().reap();
}

}  // namespace engine
