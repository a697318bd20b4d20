#pragma once
// Small previews of picture files for a list of files (the in-game picker): each file is
// read, decoded and shrunk on a thread of its own, a few at a time, so a folder of large
// photos never stalls the frame loop, and the preview is put on its image as it comes.
#include <atomic>
#include <cstddef>
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/image/Picture.h"

namespace engine {

class Image;

// The longest side of a preview, in pixels.
inline constexpr int kThumbnailSide = 128;
// How many files are decoded at once.
inline constexpr std::size_t kThumbnailsAtOnce = 3;

// The preview of the picture file at `path`: its centre square shrunk to at most
// kThumbnailSide a side by averaging, in rgba32. Null when the file cannot be read or
// decoded (the reader or decoder writes its line). Stops early, giving null, once `cancel`
// is set. Safe on any thread.
std::shared_ptr<Picture> makeThumbnail(const std::string& path, const std::atomic<bool>& cancel);

// Loads previews for the images given to it, kThumbnailsAtOnce at a time, in the order
// given. An image gets its preview as its sprite (tint white) on the frame tick after it
// is ready; an image whose file does not decode keeps its look.
class PictureThumbnails : public Component {
public:
    // `image` must live as long as this component (give images of the same object tree).
    void add(Image& image, std::string path);
    // True: each frame tick waits for the running decodes (see
    // GalleryPicker::Settings::waitForThumbnails).
    bool waitEachFrame = false;
    // Files given and not yet finished.
    std::size_t pending() const { return waiting_.size() + running_.size(); }
    // Files being decoded now (at most kThumbnailsAtOnce).
    std::size_t running() const { return running_.size(); }

    void onFrame() override;
    // Asks the running decodes to stop and waits for them.
    void onDestroy() override;

private:
    struct Job {
        Image* image;
        std::string path;
        std::future<std::shared_ptr<Picture>> result;
    };
    std::deque<Job> waiting_;
    std::vector<Job> running_;
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace engine
