#pragma once
// A headless renderer (dummy video driver, software renderer) and helpers that draw a
// scene, write the screenshot and read it back as a picture.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "engine/core/Scene.h"
#include "engine/image/ImageCodec.h"
#include "engine/image/Picture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "support/TempDir.h"

namespace rendertest {

class RenderTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::Renderer> makeRenderer(int w = 540, int h = 960) {
        engine::RendererOptions options;
        options.width = w;
        options.height = h;
        options.headless = true;
        return engine::Renderer::create(options);
    }

    // Draws the scene, writes the screenshot and decodes it.
    engine::Picture shoot(engine::Renderer& renderer, engine::Scene& scene) {
        renderer.draw(scene);
        const std::string file = dir_.file("frame" + std::to_string(++shots_) + ".png");
        EXPECT_TRUE(renderer.screenshot(file));
        engine::Picture picture;
        auto bytes = engine::readFileBytes(file);
        EXPECT_TRUE(bytes.has_value());
        if (bytes) {
            EXPECT_TRUE(engine::decodeImage(*bytes, picture));
        }
        return picture;
    }

    // The screenshot's pixel at a point of the reference screen.
    static engine::Color32 at(const engine::Picture& shot, const engine::Renderer& renderer,
                              engine::Vec2 reference) {
        const engine::Vec2 p = renderer.letterbox().toWindow(reference);
        return shot.getPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    // A UI object filling `r` (reference pixels) under `parent`.
    static engine::GameObject& uiObject(engine::Scene& scene, const std::string& name, engine::Rect r,
                                        engine::GameObject* parent = nullptr) {
        engine::GameObject& o = scene.createObject(name, parent);
        auto& rt = o.addComponent<engine::RectTransform>();
        const engine::Rect pr = rt.parentRect();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.sizeDelta = {r.w, r.h};
        rt.anchoredPosition = {r.x - pr.x, r.y - pr.y};
        return o;
    }

    static std::size_t colourCount(const engine::Picture& p) {
        std::set<std::tuple<int, int, int>> colours;
        for (int y = 0; y < p.height(); y += 3)
            for (int x = 0; x < p.width(); x += 3) {
                engine::Color32 c = p.getPixel(x, y);
                colours.insert({c.r, c.g, c.b});
            }
        return colours.size();
    }

    testsupport::TempDir dir_;
    int shots_ = 0;
};

inline bool near(engine::Color32 a, engine::Color32 b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

}  // namespace rendertest
