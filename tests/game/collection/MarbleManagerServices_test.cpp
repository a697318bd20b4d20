// The collection screen's outside services: the picked photo and the rewarded ad that
// pays for every save, with the SDK's callbacks arriving on other threads.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/image/ImageCodec.h"
#include "engine/services/GalleryPicker.h"
#include "game/collection/CollectionTestKit.h"
#include "game/collection/MarblePicture.h"
#include "support/TempDir.h"

namespace collectiontest {
namespace {

// Adds to the collection fixture what the outside services need: photos in a temporary directory,
// scripted picker answers, a snapshot of the add screen and a way to let time pass frame by frame.
class ServicesTest : public CollectionTest {
protected:
    // A 120 x 80 JPEG photo of four coloured quadrants.
    std::string photo(const std::string& name = "photo.jpg") {
        // The size is not square and differs from the 256 the screen scales to, so a test can tell
        // from the sprite's size that scaling kept the proportions.
        engine::Picture p(120, 80, engine::PixelFormat::rgb24);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x)
                p.setPixel(x, y,
                           {static_cast<std::uint8_t>(x < 60 ? 230 : 20),
                            static_cast<std::uint8_t>(y < 40 ? 200 : 40), 90, 255});
        const auto bytes = engine::encodeJpeg(p, 90);
        const std::string path = dir.file(name);
        // The unnamed stream closes at the end of this statement, so the file is complete on disk
        // before its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // The picker answers the upload button's request with `answer`.
    void pick(std::optional<std::string> answer) {
        // The answer must be set before the click, since the click sends the request. Draining the
        // main thread's queue afterwards lets the answer reach the screen before the test goes on.
        engine::galleryPicker().setScriptedAnswer(std::move(answer));
        click("uploadImageButton");
        engine::mainthread::drain();
    }
    // The add screen's state, to compare before and after.
    struct AddState {
        // The sprites compare by pointer, so a picture that was decoded again counts as a change
        // even when its pixels are equal.
        std::string name, colour;
        std::shared_ptr<engine::Sprite> saveSprite, shownSprite;
        bool editMode;
        bool operator==(const AddState&) const = default;
    };
    AddState addState() {
        auto& m = manager();
        return {nameField(), m.rules().selectedColorString, m.rules().saveSprite,
                imageOf("bigMarbleImage").sprite, m.rules().isEditMode};
    }

    // Counts a sixtieth of a second per frame, so 0.3 seconds comes to about 18 frames. The sum is
    // a float and can be one frame off, which is why callers leave a margin around a deadline.
    void runSeconds(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) frame();
    }
    std::string textOf(const std::string& name) {
        // The label is used unchecked: a wrong object name or one without a TextLabel crashes the
        // test instead of failing an expectation.
        return named(name).getComponent<engine::TextLabel>()->text;
    }

    testsupport::TempDir dir;
};

TEST_F(ServicesTest, ShowWithoutALoadedAdSaysNotReadyOnScreenAndKeepsTheAdScreen) {
    open({marble("Ruby"), marble("Jade")});
    click("addButton");
    click("saveButton");
    // No ad has been delivered yet, but the message waits until the player asks for the ad;
    // opening the ad screen alone does not show it.
    EXPECT_FALSE(shown("adNotReadyText"));
    click("showRewardedAdButton");
    frame();
    EXPECT_EQ(logs.count("Rewarded ad is not ready to be shown yet "), 1u);
    EXPECT_TRUE(shown("AdScreen"));
    EXPECT_TRUE(shown("adNotReadyText"));
    EXPECT_EQ(textOf("adNotReadyText"), "The ad is not ready yet. Try again in a moment.");
    EXPECT_EQ(manager().rules().marbles.size(), 2u);
    EXPECT_EQ(stored().size(), 2u);

    ads->failLoad();  // a failed load leaves nothing to show either
    EXPECT_TRUE(logs.contains("Rewarded ad failed to load an ad with error : no network"));
    click("showRewardedAdButton");
    frame();
    EXPECT_EQ(logs.count("Rewarded ad is not ready to be shown yet "), 2u);
    // The failure does not start a new load at once. Only a frame has passed, which is shorter
    // than the retry wait, so the creation's load is still the only one.
    EXPECT_EQ(ads->loads.size(), 1u);
}

// A failed load is tried again after a short wait that doubles with each failure in a
// row, one load at a time; once an ad comes, Watch ad shows it and the message goes.
TEST_F(ServicesTest, AFailedLoadIsTriedAgainAfterAWaitThatGrowsOneLoadAtATime) {
    open({marble("Ruby"), marble("Jade")});
    click("addButton");
    click("saveButton");
    ads->failLoad();
    frame();
    ASSERT_TRUE(manager().reloadDue());
    // The value is the length of the wait and not a point in time: further down it is close to
    // twice the base, although many seconds have gone by. The tolerance covers the frame just run.
    EXPECT_NEAR(*manager().reloadDue(), game::MarbleManager::reloadWaitSeconds, 0.05f);
    // Brackets the deadline: 0.2 seconds before it there is no new load, and 0.3 seconds later,
    // about 0.1 past it, there is exactly one.
    runSeconds(game::MarbleManager::reloadWaitSeconds - 0.2f);
    EXPECT_EQ(ads->loads.size(), 1u);
    runSeconds(0.3f);
    EXPECT_EQ(ads->loads.size(), 2u);
    // The second load has no answer yet, so no wait is running, however long this takes.
    runSeconds(10.0f);
    EXPECT_EQ(ads->loads.size(), 2u) << "a second load while the first is on its way";
    ads->failLoad();
    frame();
    EXPECT_NEAR(*manager().reloadDue(), 2 * game::MarbleManager::reloadWaitSeconds, 0.05f);
    runSeconds(2 * game::MarbleManager::reloadWaitSeconds + 0.1f);
    ASSERT_EQ(ads->loads.size(), 3u);
    // The third load is still open at this point, so there is nothing to show and the message must
    // appear.
    click("showRewardedAdButton");
    EXPECT_TRUE(shown("adNotReadyText"));
    // The answer comes from outside the main thread; the next frame takes the ad over, removes the
    // message and leaves no retry pending.
    auto ad = ads->fill();
    frame();
    EXPECT_FALSE(shown("adNotReadyText"));
    EXPECT_FALSE(manager().reloadDue());
    click("showRewardedAdButton");
    EXPECT_EQ(ad->shows, 1);
}

TEST_F(ServicesTest, TheRewardSavesExactlyOnceAndRequestsANewAd) {
    open({marble("Ruby"), marble("Jade")});
    auto ad = ads->fill();
    EXPECT_TRUE(logs.contains("Rewarded ad loaded with response : {ResponseId: r1"));
    click("addButton");
    typeName("Pearl");
    click("saveButton");
    click("showRewardedAdButton");
    EXPECT_EQ(ad->shows, 1);
    EXPECT_FALSE(named("AdScreen").activeSelf());  // hidden while the ad plays
    // Reward and close both arrive before the next frame, so the screen has to sort out the two
    // signals together.
    ad->reward();
    ad->close();
    // One frame would be enough for the save; the extra ones would bring a second save or a
    // surplus load to light.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(namesOf(manager().rules().marbles), (Names{"Ruby", "Jade", "Pearl"}));
    EXPECT_EQ(namesOf(stored()), (Names{"Ruby", "Jade", "Pearl"}));
    // One load belongs to the creation and one follows the reward. The used ad is destroyed, so
    // the next save needs the new one.
    EXPECT_EQ(logs.count("Loading the rewarded ad."), 2u);
    EXPECT_EQ(ads->loads.size(), 2u);
    EXPECT_TRUE(ad->destroyed);
    EXPECT_FALSE(named("AdScreen").activeSelf());
    EXPECT_TRUE(shown("marblesViewScreen"));
}

TEST_F(ServicesTest, OneRewardIsOneSaveWhicheverOrderTheEndsArriveIn) {
    for (bool closeFirst : {false, true}) {
        SCOPED_TRACE(closeFirst);
        open({marble("Ruby"), marble("Jade")});
        auto ad = ads->fill();
        click("addButton");
        click("saveButton");
        click("showRewardedAdButton");
        if (closeFirst) {
            // The frame in between makes the screen deal with the close by itself. The reward that
            // comes after it must still pay for the save, so a close alone must not drop the
            // pending marble for good.
            ad->close();
            frame();
        }
        ad->reward();
        if (!closeFirst) ad->close();
        for (int i = 0; i < 4; ++i) frame();
        EXPECT_EQ(manager().rules().marbles.size(), 3u);
        EXPECT_EQ(stored().size(), 3u);
    }
}

TEST_F(ServicesTest, AnAdThatEndsWithoutTheRewardSavesNothingAndKeepsTheAddScreen) {
    enum class End { closed, failedToOpen };
    for (End end : {End::closed, End::failedToOpen}) {
        SCOPED_TRACE(static_cast<int>(end));
        open({marble("Ruby"), marble("Jade")});
        auto ad = ads->fill();
        // Taken after the fill, so that the checks below count only the loads that follow this ad.
        const std::size_t loads = ads->loads.size();
        // Edit mode, a new name and a new colour give the snapshot something unsaved in it; a
        // screen that reset itself would then differ.
        click("editButton");
        typeName("Garnet");
        press(tile("colorContainer", "#008080"));
        const AddState before = addState();
        click("saveButton");
        click("showRewardedAdButton");
        if (end == End::closed)
            ad->close();
        else
            ad->failToOpen();
        frame();
        EXPECT_FALSE(named("AdScreen").activeSelf());
        EXPECT_TRUE(shown("marblesAddScreen"));
        EXPECT_EQ(addState(), before);
        EXPECT_EQ(namesOf(manager().rules().marbles), (Names{"Ruby", "Jade"}));
        EXPECT_EQ(namesOf(stored()), (Names{"Ruby", "Jade"}));
        if (end == End::closed)
            EXPECT_TRUE(logs.contains("Rewarded Ad full screen content closed."));
        else
            EXPECT_TRUE(logs.contains("Rewarded ad failed to open full screen content with error : no fill"));
        // The held ad is asked again at the next press; this one was shown once.
        click("saveButton");
        click("showRewardedAdButton");
        EXPECT_TRUE(logs.contains("Rewarded ad is not ready to be shown yet "));
        // A shown ad is never shown again: a new one comes after a short wait, and with it
        // the save can be paid for after all.
        EXPECT_EQ(ads->loads.size(), loads);
        // Running past the wait by 0.1 seconds brings exactly one new load, and by then the ad
        // that was shown has been released.
        runSeconds(game::MarbleManager::reloadWaitSeconds + 0.1f);
        ASSERT_EQ(ads->loads.size(), loads + 1);
        EXPECT_TRUE(ad->destroyed);
        auto next = ads->fill();
        frame();
        click("showRewardedAdButton");
        EXPECT_EQ(next->shows, 1);
        next->reward();
        next->close();
        for (int i = 0; i < 3; ++i) frame();
        // Garnet stands in Ruby's place and is not appended, so edit mode and the typed name lived
        // through the failed ad and the wait.
        EXPECT_EQ(namesOf(stored()), (Names{"Garnet", "Jade"}));
    }
}

TEST_F(ServicesTest, AClickOnTheAdHidesTheAdScreenAtTheNextFrame) {
    open({marble("Ruby"), marble("Jade")});
    auto ad = ads->fill();
    click("addButton");
    click("saveButton");
    // Lets the screen take over the loaded ad before the click on it arrives.
    frame();
    ad->clicked();
    EXPECT_TRUE(named("AdScreen").activeSelf());  // not from the SDK's thread
    frame();
    EXPECT_FALSE(named("AdScreen").activeSelf());
    // A click is no reward: it hides the ad screen but saves nothing.
    EXPECT_EQ(manager().rules().marbles.size(), 2u);
}

TEST_F(ServicesTest, TheAdPreviewCopiesTheBigPreview) {
    open({marble("Ruby"), marble("Jade")});
    click("addButton");
    pick(photo());
    press(tile("colorContainer", "#FFFF00"));
    click("saveButton");
    EXPECT_TRUE(shown("AdScreen"));
    engine::Image& big = imageOf("bigMarbleImage");
    engine::Image& ad = imageOf("bigMarbleImage2");
    ASSERT_TRUE(big.sprite);
    // Both previews share one sprite object; the picture is neither decoded nor copied again for
    // the ad screen.
    EXPECT_EQ(ad.sprite, big.sprite);
    EXPECT_EQ(ad.tint, big.tint);
    // The chosen colour is logged with its alpha, so #FFFF00 appears with FF added at the end.
    EXPECT_TRUE(logs.contains("marble color is here #FFFF00FF"));
    click("adCloseButton");
    EXPECT_FALSE(named("AdScreen").activeSelf());
    EXPECT_TRUE(logs.contains("ad screen off"));
}

TEST_F(ServicesTest, APickedPhotoIsTintedByTheChosenColourAndSavedWithIt) {
    open({marble("Ruby"), marble("Jade")});
    click("addButton");
    // The colour is chosen before the photo, so the tint check below shows that picking a picture
    // does not set the colour back to white.
    press(tile("colorContainer", "#FF0000"));
    const std::string path = photo();
    pick(path);
    engine::Image& big = imageOf("bigMarbleImage");
    ASSERT_TRUE(big.sprite);
    EXPECT_EQ(manager().rules().saveSprite, big.sprite);
    EXPECT_EQ(big.sprite->width(), 256);
    EXPECT_EQ(big.sprite->height(), 170);  // 80 / 120 of 256, truncated
    EXPECT_EQ(big.tint, (engine::Color{1, 0, 0, 1}));
    saveThroughAd();
    const MarbleRef saved = stored().back();
    EXPECT_EQ(saved->color, "#FF0000");
    // The expected text comes from the same load and encode without any tint: the record keeps the
    // plain photo and the colour apart, and the tint is applied when the marble is shown.
    const auto picture = game::LoadTextureFromFile(path, 256, engine::PixelFormat::rgb24, false);
    EXPECT_EQ(saved->imageBase64, game::EncodePicture(picture.get()));
    // Without this check the comparison above would also pass if both texts were empty.
    EXPECT_FALSE(saved->imageBase64.empty());
}

TEST_F(ServicesTest, PickerAnswersThatChangeNothing) {
    // The name ends like a photo but the content is text, so the file is found and the failure
    // comes from reading it as a picture.
    std::ofstream(dir.file("notes.jpg")) << "this is not a picture";
    // An empty line stands for an answer that must log no error, here the picker coming back
    // without a path.
    struct Case {
        std::optional<std::string> answer;
        std::string line;
    };
    const Case cases[] = {{std::nullopt, ""},
                          {dir.file("gone.jpg"), "Failed to load image at path: " + dir.file("gone.jpg")},
                          {dir.file("notes.jpg"), "Cannot read the picture at " + dir.file("notes.jpg")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        open({marble("Ruby"), marble("Jade")});
        click("addButton");
        // A good photo goes first, so that there is a picture the bad answer could wrongly remove
        // or replace.
        pick(photo("first.jpg"));
        const AddState before = addState();
        // Cleared here so that the error count covers the second pick alone.
        logs.clear();
        pick(c.answer);
        EXPECT_EQ(addState(), before);
        EXPECT_EQ(logs.errorCount(), c.line.empty() ? 0u : 1u);
        if (!c.line.empty()) {
            EXPECT_TRUE(logs.contains(c.line));
        }
    }
}

TEST_F(ServicesTest, AnAdAnswerAfterTheScreenIsGoneTouchesNothing) {
    open({marble("Ruby"), marble("Jade")});
    // The shared pointer keeps the handover alive after the screen is gone, so the test can still
    // read its flag.
    std::shared_ptr<game::AdHandover> handover = manager().ad().handover();
    runtime.reset();  // the lobby goes while its ad is still loading
    auto ad = ads->fill();
    // With no screen left to hold it, the late ad must be destroyed on arrival, and the flag below
    // must not announce it.
    EXPECT_TRUE(ad->destroyed);
    EXPECT_FALSE(handover->loadedReady.load());
}

TEST_F(ServicesTest, AnAdOfAnOlderLoadIsReleasedAndOnlyTheNewestIsHeld) {
    open({marble("Ruby"), marble("Jade")});
    // Starts a second load while the first has no answer, which makes the first one out of date.
    manager().LoadRewardedAd();  // the creation's load is still on its way
    ASSERT_EQ(ads->loads.size(), 2u);
    auto newer = ads->fill();
    auto older = std::make_shared<FakeRewardedAd>();
    auto first = ads->loads[0].done;
    // Plays a late answer to the first load from another thread. The join makes sure that the
    // answer is in before the frame looks for it.
    std::thread([first, older] { first(older, std::nullopt); }).join();
    frame();
    EXPECT_TRUE(older->destroyed);
    EXPECT_FALSE(newer->destroyed);
    // The late ad must not replace the one held, although it arrived last: the order of the loads
    // counts, not that of the answers.
    EXPECT_EQ(manager().ad().held(), newer);
}

}  // namespace
}  // namespace collectiontest
