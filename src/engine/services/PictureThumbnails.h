#pragma once
// Small previews of picture files for a list of files (the in-game picker): each file is
// read, decoded and shrunk on a thread of its own, a few at a time, so a folder of large
// photos never stalls the frame loop, and the preview is put on its image as it comes.
//
// Closing the list never waits for a decode either: a running decode is told to stop, is
// left to finish on its thread, and its result is dropped. Each thread touches only what
// it shares with its job (the path, the cancel flag, its result), never the list or its
// images, so a list destroyed under it leaves nothing for it to reach. The threads left
// behind are joined as they finish; waitForThumbnailDecodes() joins the rest (the app
// calls it before it shuts the image codecs down).
#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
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

// Joins every decode thread that a destroyed list left running (they stop at their next
// check of the cancel flag). Main thread; returns at once when none is left.
void waitForThumbnailDecodes();
// Decode threads of destroyed lists not yet joined.
std::size_t thumbnailDecodesLeft();

// Loads previews for the images given to it, kThumbnailsAtOnce at a time, in the order
// given. An image gets its preview as its sprite (tint white) on the frame tick after it
// is ready; an image whose file does not decode keeps its look.
class PictureThumbnails : public Component {
public:
    // `image` must live as long as this component (give images of the same object tree).
    PictureThumbnails() = default;
    // As onDestroy, for a component removed without it.
    ~PictureThumbnails() override;
    void add(Image& image, std::string path);
    // What makes a preview, on the decode threads: makeThumbnail (tests give a slower one).
    std::function<std::shared_ptr<Picture>(const std::string&, const std::atomic<bool>&)> decode =
        makeThumbnail;
    // True: each frame tick waits for the running decodes (see
    // GalleryPicker::Settings::waitForThumbnails).
    bool waitEachFrame = false;
    // Files given and not yet finished.
    std::size_t pending() const { return waiting_.size() + running_.size(); }
    // Files being decoded now (at most kThumbnailsAtOnce).
    std::size_t running() const { return running_.size(); }

    void onFrame() override;
    // Asks the running decodes to stop and leaves them to finish on their threads, their
    // results unused; returns without waiting for them.
    void onDestroy() override;

private:
    // Cancels, drops the waiting files and leaves the running decodes behind.
    void leave();

    struct Job {
        Image* image;
        std::string path;
        std::future<std::shared_ptr<Picture>> result;
        std::thread worker;
        // Set by the worker as its very last step, so joining it then does not wait.
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::deque<Job> waiting_;
    std::vector<Job> running_;
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace engine
