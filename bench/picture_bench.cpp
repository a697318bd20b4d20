// The cost of turning a 12-megapixel phone photo into a marble picture: the decode alone,
// and the decode followed by the centre disc mask and the scaling to 256 x 192. The mask
// and scale should add little to the decode (at most a quarter). Also the preview that the
// in-game picker makes of such a photo on a worker thread: read, decode and shrink to 128,
// and what closing a picker list costs the frame while three such previews are decoding
// (wait=0, as the list does; wait=1 also waits for the decodes, for comparison).
//
//   picture_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/image/ImageCodec.h"
#include "engine/services/PictureThumbnails.h"
#include "engine/ui/Widgets.h"
#include "game/collection/MarbleDisc.h"
#include "game/collection/MarblePicture.h"

namespace {

// A 4032 x 3024 JPEG with photo-like content: smooth gradients with some fine detail, so
// that it compresses to a size like a camera's (a few megabytes at quality 90).
const std::vector<std::uint8_t>& photoJpeg() {
    static const std::vector<std::uint8_t> jpeg = [] {
        engine::Picture photo(4032, 3024, engine::PixelFormat::rgb24);
        std::uint32_t noise = 12345;
        for (int y = 0; y < photo.height(); ++y) {
            std::uint8_t* row = photo.row(y).data();
            for (int x = 0; x < photo.width(); ++x) {
                noise = noise * 1664525u + 1013904223u;
                const int grain = static_cast<int>(noise >> 28);
                row[3 * x + 0] = static_cast<std::uint8_t>((x * 255 / 4032 + grain) & 0xFF);
                row[3 * x + 1] = static_cast<std::uint8_t>((y * 255 / 3024 + grain) & 0xFF);
                row[3 * x + 2] = static_cast<std::uint8_t>(((x ^ y) >> 4) & 0xFF);
            }
        }
        return engine::encodeJpeg(photo, 90);
    }();
    return jpeg;
}

void BM_DecodePhoto(benchmark::State& state) {
    const auto& jpeg = photoJpeg();
    for (auto _ : state) {
        engine::Picture picture(0, 0, engine::PixelFormat::rgb24);
        const bool ok = engine::decodeImage(jpeg, picture);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(picture.pixels().data());
    }
    state.counters["jpegBytes"] = static_cast<double>(jpeg.size());
}
BENCHMARK(BM_DecodePhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeMaskScalePhoto(benchmark::State& state) {
    const auto& jpeg = photoJpeg();
    for (auto _ : state) {
        engine::Picture picture(0, 0, engine::PixelFormat::rgb24);
        engine::decodeImage(jpeg, picture);
        const auto masked = game::ApplyCircleMask(picture);
        const auto scaled = game::ScaleTexture(*masked, 256, 192);
        benchmark::DoNotOptimize(scaled->pixels().data());
    }
}
BENCHMARK(BM_DecodeMaskScalePhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

// The mask and scale alone, on an already decoded photo (rgb24 as the picker requests, and
// rgba32, where the mask also clears alpha).
void BM_MaskScalePhoto(benchmark::State& state) {
    engine::Picture decoded;
    engine::decodeImage(photoJpeg(), decoded);
    engine::Picture picture(decoded.width(), decoded.height(),
                            state.range(0) ? engine::PixelFormat::rgba32 : engine::PixelFormat::rgb24);
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* from = decoded.row(y).data();
        std::uint8_t* to = picture.row(y).data();
        for (int x = 0; x < picture.width(); ++x) {
            for (int c = 0; c < 3; ++c) to[x * picture.bytesPerPixel() + c] = from[x * 3 + c];
            if (picture.hasAlpha()) to[x * 4 + 3] = 255;
        }
    }
    for (auto _ : state) {
        const auto masked = game::ApplyCircleMask(picture);
        const auto scaled = game::ScaleTexture(*masked, 256, 192);
        benchmark::DoNotOptimize(scaled->pixels().data());
    }
}
BENCHMARK(BM_MaskScalePhoto)->Arg(0)->Arg(1)->ArgName("alpha")->Unit(benchmark::kMillisecond)->UseRealTime();

// A marble's disc from its stored picture text (the 256 x 192 picture a 4032 x 3024 photo is
// stored as) at the tiles' side (256) and the race's (113): made the plain way, and found
// in the cache that every view and the race share.
const std::string& storedPhotoText() {
    static const std::string text = [] {
        engine::Picture decoded;
        engine::decodeImage(photoJpeg(), decoded);
        return game::EncodePicture(game::ScaleTexture(*game::ApplyCircleMask(decoded), 256, 192).get());
    }();
    return text;
}

void BM_MarbleDiscMade(benchmark::State& state) {
    const std::string& text = storedPhotoText();
    for (auto _ : state)
        benchmark::DoNotOptimize(game::MakeMarbleDisc(text, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_MarbleDiscMade)
    ->Arg(256)
    ->Arg(113)
    ->ArgName("side")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_MarbleDiscCached(benchmark::State& state) {
    const std::string& text = storedPhotoText();
    game::MarbleDiscCache cache(40);
    for (int i = 0; i < 27; ++i) (void)cache.get(std::to_string(i), 256);  // a full cache to search
    (void)cache.get(text, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(cache.get(text, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_MarbleDiscCached)
    ->Arg(256)
    ->Arg(113)
    ->ArgName("side")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_ThumbnailOfPhotoFile(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "marble-race-bench-photo.jpg";
    {
        const auto& jpeg = photoJpeg();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    }
    const std::atomic<bool> cancel{false};
    for (auto _ : state) {
        const auto thumb = engine::makeThumbnail(path.string(), cancel);
        benchmark::DoNotOptimize(thumb.get());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ThumbnailOfPhotoFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fixed count of iterations: each spends most of its time paused, which the automatic
// count does not allow for.
void BM_CloseListWhileDecoding(benchmark::State& state) {
    const bool wait = state.range(0) != 0;
    const auto path = std::filesystem::temp_directory_path() / "marble-race-bench-close.jpg";
    {
        const auto& jpeg = photoJpeg();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    }
    std::vector<engine::SceneSetup> scenes{{"List", [](engine::Scene&, engine::ScenePreparation*) {}, {}}};
    engine::Runtime runtime(std::move(scenes));
    runtime.start(0);
    for (auto _ : state) {
        state.PauseTiming();
        engine::Scene& scene = runtime.activeScene();
        engine::GameObject& list = scene.createObject("list");
        auto& thumbs = list.addComponent<engine::PictureThumbnails>();
        for (std::size_t i = 0; i < engine::kThumbnailsAtOnce; ++i)
            thumbs.add(scene.createObject("row", &list).addComponent<engine::Image>(), path.string());
        runtime.runFrame(1.0f / 60);  // the decodes start
        // The player looks for a moment: the decodes are well into the photos.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        state.ResumeTiming();
        scene.destroy(list);
        runtime.runFrame(1.0f / 60);  // the list goes at the end of this frame
        if (wait) engine::waitForThumbnailDecodes();
        state.PauseTiming();
        engine::waitForThumbnailDecodes();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_CloseListWhileDecoding)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("wait")
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
