#include "engine/render/TextureLru.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <random>
#include <vector>

#include "SoftwareCanvas.h"

namespace engine {
namespace {

constexpr int kKeys = 12;

// Key 11 alone is larger than the budget the test gives.
int widthOf(int key) {
    return key == 11 ? 40 : 1 + (key % 5) * 4;
}
int heightOf(int key) {
    return key == 11 ? 40 : 1 + (key % 3) * 6;
}

// What the cache's user makes for `key` at `version`, the plain way.
std::vector<std::uint8_t> made(int key, int version) {
    const std::size_t n = static_cast<std::size_t>(widthOf(key)) * static_cast<std::size_t>(heightOf(key));
    std::vector<std::uint8_t> out(n * 4);
    for (std::size_t i = 0; i < n; ++i) {
        out[i * 4] = static_cast<std::uint8_t>(key * 20 + static_cast<int>(i));
        out[i * 4 + 1] = static_cast<std::uint8_t>(version * 7);
        out[i * 4 + 2] = static_cast<std::uint8_t>(i * 3);
        out[i * 4 + 3] = 255;  // opaque, so the read-back is exact
    }
    return out;
}

// The same bound and order kept the plain way: most recently used first.
struct Model {
    explicit Model(std::size_t bound) : limit(bound) {}
    std::size_t limit;
    std::list<int> order;
    std::size_t pixels = 0;

    static std::size_t pixelsOf(int key) {
        return static_cast<std::size_t>(widthOf(key)) * static_cast<std::size_t>(heightOf(key));
    }
    bool holds(int key) const { return std::find(order.begin(), order.end(), key) != order.end(); }
    void erase(int key) {
        if (!holds(key)) return;
        order.remove(key);
        pixels -= pixelsOf(key);
    }
    void use(int key) {
        order.remove(key);
        order.push_front(key);
    }
    void add(int key) {
        erase(key);
        while (!order.empty() && pixels + pixelsOf(key) > limit) erase(order.back());
        order.push_front(key);
        pixels += pixelsOf(key);
    }
};

// On random sequences of keys (entries made stale, let go of by a rule, and one larger than
// the whole budget among them), every texture handed out holds exactly what the plain way
// makes, an entry is met again exactly when a least-recently-used list of the same budget
// still holds it, and the pixels held stay within the budget.
TEST(TextureLru, HandsOutWhatThePlainWayMakesWithinItsBudget) {
    rendertest::SoftwareCanvas canvas(64, 64);
    ASSERT_TRUE(canvas.ok());
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        const std::size_t limit = 200 + seed * 150;
        TextureLru<int, int> lru(canvas.renderer, limit);
        Model model(limit);
        std::mt19937 random(seed);
        std::vector<int> version(kKeys, 0);
        std::map<int, SDL_Texture*> handedOut;
        for (int step = 0; step < 400; ++step) {
            // Smaller keys come more often, so entries are met again.
            const int key = std::min(static_cast<int>(random() % kKeys), static_cast<int>(random() % kKeys));
            switch (random() % 12) {
                case 0:  // what the key shows changed
                    ++version[static_cast<std::size_t>(key)];
                    break;
                case 1: {  // every entry of one residue let go of
                    const int residue = static_cast<int>(random() % 3);
                    lru.eraseIf([&](const int& k, const int&) { return k % 3 == residue; });
                    for (int k = 0; k < kKeys; ++k)
                        if (k % 3 == residue) model.erase(k);
                    break;
                }
                default:
                    break;
            }
            const int now = version[static_cast<std::size_t>(key)];
            const auto* entry = lru.find(key);
            ASSERT_EQ(entry != nullptr, model.holds(key)) << "seed " << seed << " step " << step;
            SDL_Texture* texture = nullptr;
            if (entry && entry->extra == now) {
                EXPECT_EQ(entry->texture, handedOut[key]);
                texture = entry->texture;
                model.use(key);
            } else {
                texture = lru.add(key, widthOf(key), heightOf(key), made(key, now), now);
                model.add(key);
            }
            ASSERT_NE(texture, nullptr);
            handedOut[key] = texture;
            ASSERT_EQ(canvas.texturePixels(texture), made(key, now)) << "seed " << seed << " step " << step;
            ASSERT_EQ(lru.size(), model.order.size());
            ASSERT_EQ(lru.pixels(), model.pixels);
            if (lru.size() > 1) {
                EXPECT_LE(lru.pixels(), limit);
            }
        }
        lru.clear();
        EXPECT_EQ(lru.size(), 0u);
        EXPECT_EQ(lru.pixels(), 0u);
        EXPECT_EQ(lru.find(0), nullptr);
    }
}

}  // namespace
}  // namespace engine
