#include "engine/app/AdOverlay.h"

#include <memory>

#include "engine/render/RenderTestKit.h"
#include "engine/services/HouseAdSdk.h"
#include "engine/ui/Widgets.h"

namespace engine {
namespace {

using rendertest::near;

// A house-ad interstitial on screen above a scene: the whole screen is covered by the
// ad's dim backdrop and card, and the close control appears where presses close it.
class AdOverlayTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        ads::setSdk(std::make_unique<ads::HouseAdSdk>());
        house_ = ads::houseAds();
        ASSERT_NE(house_, nullptr);
    }
    void TearDown() override { ads::setSdk(std::make_unique<ads::HouseAdSdk>()); }

    void advance(float seconds) {
        clock_ += seconds;
        ads::updateAdOverlay(clock_);
        house_->waitForCallbacks();
    }
    std::shared_ptr<ads::InterstitialAd> showInterstitial() {
        std::shared_ptr<ads::InterstitialAd> ad;
        house_->loadInterstitial("unit", ads::AdRequest{}, [&](auto loaded, auto) { ad = loaded; });
        advance(1.0f);
        if (ad) ad->show();
        advance(0.1f);
        return ad;
    }

    ads::HouseAdSdk* house_ = nullptr;
    float clock_ = 0;
};

TEST_F(AdOverlayTest, ShownAdCoversTheSceneAndShowsItsCloseControlWhenItWorks) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    AdOverlay overlay;
    renderer->addOverlay(&overlay);
    Scene scene("ui", 0);
    uiObject(scene, "everything", {0, 0, 1080, 1920}).addComponent<Image>().tint = Color{0, 1, 0, 1};
    const Color32 green{0, 255, 0, 255};
    EXPECT_TRUE(near(at(shoot(*renderer, scene), *renderer, {40, 1800}), green));

    auto ad = showInterstitial();
    ASSERT_NE(ad, nullptr);
    ASSERT_TRUE(ads::currentAdOverlay().visible);
    ASSERT_FALSE(ads::currentAdOverlay().closeAvailable);
    const ads::OverlayRect close = ads::currentAdOverlay().closeControl;
    const Vec2 closeCentre{(close.x + close.w * 0.5f) * 1080, (close.y + close.h * 0.5f) * 1920};
    Picture shot = shoot(*renderer, scene);
    // The scene shows through only faintly.
    const Color32 outside = at(shot, *renderer, {40, 1800});
    EXPECT_LT(outside.g, 60);
    // Off the centre (where the countdown's digits are): the button's face.
    const Vec2 face{closeCentre.x - close.w * 1080 * 0.3f, closeCentre.y};
    const Color32 waiting = at(shot, *renderer, face);

    advance(ads::defaultSettings(ads::AdKind::interstitial).countdownSeconds + 0.5f);
    ASSERT_TRUE(ads::currentAdOverlay().closeAvailable);
    shot = shoot(*renderer, scene);
    const Color32 ready = at(shot, *renderer, face);
    EXPECT_GT(ready.r + ready.g + ready.b, waiting.r + waiting.g + waiting.b + 200);  // a light button now

    ASSERT_TRUE(ads::pressAdOverlay(close.x + close.w * 0.5f, close.y + close.h * 0.5f));
    advance(0.1f);
    EXPECT_TRUE(near(at(shoot(*renderer, scene), *renderer, {40, 1800}), green));
}

}  // namespace
}  // namespace engine
