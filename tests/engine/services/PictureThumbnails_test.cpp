/*
 * Tests the making of square picture previews, from the single decode up to the component that
 * runs a few decodes at a time. The first two tests call the decode function directly on files
 * written to a temporary folder. The other two run a scene: requests are added to a component,
 * frames start the decodes and collect their results, and finished pictures end up as sprites on
 * their images. The last test swaps in a decoder it can hold still, to see what happens when the
 * list is destroyed while decodes are under way.
 */
#include "engine/services/PictureThumbnails.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/image/ImageCodec.h"
#include "engine/ui/Widgets.h"
#include "support/TempDir.h"

namespace engine {
namespace {

// A w x h PNG whose left half is red and right half blue.
std::string writeHalves(const testsupport::TempDir& dir, const std::string& name, int w, int h) {
    Picture p(w, h, PixelFormat::rgb24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, x < w / 2 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255});
    const auto png = encodePng(p);
    const std::string path = dir.file(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    return path;
}

TEST(MakeThumbnail, ShrinksTheCentreSquareByAveraging) {
    testsupport::TempDir dir;
    std::atomic<bool> cancel{false};
    // 400 x 200: the centre square is columns 100 to 299, red and blue halves alike.
    auto thumb = makeThumbnail(writeHalves(dir, "wide.png", 400, 200), cancel);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->width(), kThumbnailSide);
    EXPECT_EQ(thumb->height(), kThumbnailSide);
    EXPECT_EQ(thumb->getPixel(10, 64), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(thumb->getPixel(117, 64), (Color32{0, 0, 255, 255}));
    // The column across the seam averages both halves.
    const Color32 seam = thumb->getPixel(63, 64);
    EXPECT_EQ(seam.r + seam.b, 255);

    // The centre square of a 40 x 30 picture is 30 x 30, already smaller than a thumbnail, so it
    // keeps its size.
    auto small = makeThumbnail(writeHalves(dir, "small.png", 40, 30), cancel);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 30);  // never enlarged
}

TEST(MakeThumbnail, NothingForAFileThatIsNoPictureOrACancelledDecode) {
    testsupport::TempDir dir;
    // The switch is not tied to this test's scope, so it has to be turned on again at the end or
    // later tests would stay silent.
    log::setStderrEnabled(false);
    std::ofstream(dir.file("notes.png")) << "not a picture";
    std::atomic<bool> cancel{false};
    EXPECT_FALSE(makeThumbnail(dir.file("notes.png"), cancel));
    EXPECT_FALSE(makeThumbnail(dir.file("gone.png"), cancel));
    // The file written next is a valid picture, so an empty result can come from the flag alone.
    cancel = true;
    EXPECT_FALSE(makeThumbnail(writeHalves(dir, "fine.png", 50, 50), cancel));
    log::setStderrEnabled(true);
}

TEST(PictureThumbnails, DecodesAFewAtATimeAndPutsEachPreviewOnItsImage) {
    // The clock and the main-thread queue live outside the Runtime built below, so whatever an
    // earlier test left in them is cleared first.
    time::reset();
    mainthread::drain();
    testsupport::TempDir dir;
    std::vector<SceneSetup> list{{"Screen", [](Scene& s, ScenePreparation*) { s.createObject("list"); }, {}}};
    Runtime runtime(std::move(list));
    runtime.start(0);
    GameObject& root = *runtime.activeScene().findActive("list");
    auto& thumbs = root.addComponent<PictureThumbnails>();
    // Without this the number of frames needed would depend on how fast the decodes run, and the
    // five-frame limit further down could fail by chance.
    thumbs.waitEachFrame = true;
    std::vector<Image*> images;
    for (int i = 0; i < 7; ++i) {
        GameObject& row = runtime.activeScene().createObject("row" + std::to_string(i), &root);
        auto& image = row.addComponent<Image>();
        // Black stands for an image still without its preview. A finished preview turns the tint
        // white, so the tint shows which images were served.
        image.tint = Color{0, 0, 0, 1};
        images.push_back(&image);
        const std::string name = "p" + std::to_string(i) + ".png";
        if (i == 3) {
            std::ofstream(dir.file(name)) << "broken";
            thumbs.add(image, dir.file(name));
        } else {
            // The widths run from 64 to 70 but the height stays 48, so every centre square is 48 x
            // 48 and each sprite is expected to be 48 wide.
            thumbs.add(image, writeHalves(dir, name, 64 + i, 48));
        }
    }
    log::setStderrEnabled(false);
    runtime.runFrame(1.0f / 60);
    EXPECT_EQ(thumbs.running(), kThumbnailsAtOnce);
    // Pending counts the decodes that are running as well as those still waiting, so all seven are
    // there after the first frame.
    EXPECT_EQ(thumbs.pending(), 7u);
    for (int i = 0; i < 5 && thumbs.pending() > 0; ++i) {
        runtime.runFrame(1.0f / 60);
        EXPECT_LE(thumbs.running(), kThumbnailsAtOnce);
    }
    log::setStderrEnabled(true);
    EXPECT_EQ(thumbs.pending(), 0u);
    for (int i = 0; i < 7; ++i) {
        if (i == 3) {
            // A broken file leaves the pending count like the others, but its image keeps both its
            // missing sprite and its black tint.
            EXPECT_FALSE(images[i]->sprite);
            EXPECT_EQ(images[i]->tint, (Color{0, 0, 0, 1}));
        } else {
            ASSERT_TRUE(images[i]->sprite) << i;
            EXPECT_EQ(images[i]->sprite->width(), 48);
            EXPECT_EQ(images[i]->tint, (Color{1, 1, 1, 1}));
        }
    }
}

// A decoder that holds every decode until the test opens the gate (or ten seconds pass).
struct Gate {
    // Guards the fields below, which the decodes and the test both use. The test reads them
    // without it after all decodes have ended.
    std::mutex mutex;
    // Signalled in both directions: by a decode that has started and by the test once it opens the
    // gate.
    std::condition_variable changed;
    bool open = false;
    int started = 0, finished = 0;
    bool sawCancel = false;
};

TEST(PictureThumbnails, ALeftListDoesNotWaitForItsDecodesAndDropsTheirResults) {
    time::reset();
    mainthread::drain();
    std::vector<SceneSetup> list{{"Screen", [](Scene& s, ScenePreparation*) { s.createObject("list"); }, {}}};
    Runtime runtime(std::move(list));
    runtime.start(0);
    GameObject& root = *runtime.activeScene().findActive("list");
    auto& thumbs = root.addComponent<PictureThumbnails>();
    // The decoder holds its own share of the gate, because decodes go on after the component that
    // owns the decoder is destroyed.
    auto gate = std::make_shared<Gate>();
    thumbs.decode = [gate](const std::string&, const std::atomic<bool>& cancel) -> std::shared_ptr<Picture> {
        std::unique_lock lock(gate->mutex);
        ++gate->started;
        gate->changed.notify_all();
        gate->changed.wait_for(lock, std::chrono::seconds(10), [&] { return gate->open; });
        // Read after the wait, so it shows whether the flag was raised while the decode was held.
        gate->sawCancel = cancel.load();
        ++gate->finished;
        // A result for an image that is gone by now: it must never be put anywhere.
        auto picture = std::make_shared<Picture>(4, 4, PixelFormat::rgba32);
        picture->finish();
        return picture;
    };
    for (int i = 0; i < 5; ++i) {
        GameObject& row = runtime.activeScene().createObject("row" + std::to_string(i), &root);
        thumbs.add(row.addComponent<Image>(), "p" + std::to_string(i) + ".png");
    }
    runtime.runFrame(1.0f / 60);
    {
        std::unique_lock lock(gate->mutex);
        // The list must be destroyed with its decodes really under way. Otherwise the check that
        // none has finished would prove nothing.
        ASSERT_TRUE(gate->changed.wait_for(lock, std::chrono::seconds(10),
                                           [&] { return gate->started == int(kThumbnailsAtOnce); }));
    }
    // The baseline is taken while the component still lives. Its running decodes are added to this
    // count once it is gone.
    const std::size_t before = thumbnailDecodesLeft();

    // The list goes while all its decodes are held: the frame ends without them.
    runtime.activeScene().destroy(root);
    // If this frame waited for the decodes, they would run into their ten-second limit and
    // finished would no longer be 0.
    runtime.runFrame(1.0f / 60);
    {
        std::lock_guard lock(gate->mutex);
        EXPECT_EQ(gate->finished, 0);
        // Set under the mutex, so a decode that has just tested the flag and is about to sleep
        // cannot miss the change.
        gate->open = true;
    }
    EXPECT_EQ(thumbnailDecodesLeft(), before + kThumbnailsAtOnce);
    gate->changed.notify_all();
    waitForThumbnailDecodes();
    EXPECT_EQ(thumbnailDecodesLeft(), 0u);
    EXPECT_EQ(gate->finished, int(kThumbnailsAtOnce));  // the waiting two never started
    EXPECT_TRUE(gate->sawCancel);
    // One more frame gives any late result the chance to be delivered. There is nothing to
    // compare: the frame must simply get through with the images gone.
    runtime.runFrame(1.0f / 60);
}

}  // namespace
}  // namespace engine
