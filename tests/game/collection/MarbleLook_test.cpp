// The marble look rule on a bare view: the tint, the picture and the exact log lines.
#include "game/collection/MarbleLook.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/image/Picture.h"
#include "engine/storage/Base64.h"
#include "engine/ui/Widgets.h"
#include "game/collection/MarbleDisc.h"
#include "game/collection/MarblePicture.h"

namespace game {
namespace {

class MarbleLookTest : public ::testing::Test {
protected:
    // The failure cases write error lines on purpose; they are kept off the console while the
    // capture still records them. The switch is global, so TearDown must turn it back on.
    void SetUp() override { engine::log::setStderrEnabled(false); }
    void TearDown() override { engine::log::setStderrEnabled(true); }

    // A view with an "ImageChild" carrying an image (unless told otherwise).
    engine::GameObject& view(bool child = true, bool image = true) {
        engine::GameObject& v = scene.createObject("view");
        if (child) {
            engine::GameObject& c = scene.createObject(std::string(kImageChild), &v);
            // The parameter hides the member of the same name, hence this->. Without a child or an
            // image the member stays null, which tests use to see whether there is a tint to
            // check.
            if (image) this->image = &c.addComponent<engine::Image>();
        }
        return v;
    }

    static Marble marble(std::string color, std::string picture = "") {
        // The name is fixed because the expected info line ends in it.
        return Marble{nullptr, "Ruby", std::move(color), std::move(picture)};
    }

    engine::Scene scene{"look", 0};
    engine::Image* image = nullptr;
    engine::log::LogCapture logs;
};

TEST_F(MarbleLookTest, PlainColourTintsAndClearsThePicture) {
    engine::GameObject& v = view();
    // A sprite is put in first, so that the null check below shows it was taken away and not just
    // missing from the start.
    image->sprite = engine::makeSprite(std::make_shared<engine::Picture>(2, 2, engine::PixelFormat::rgba32));
    EXPECT_TRUE(ApplyMarbleLook(marble("#FF0000"), v));
    EXPECT_EQ(image->tint.r, 1.0f);
    EXPECT_EQ(image->tint.g, 0.0f);
    EXPECT_EQ(image->tint.b, 0.0f);
    EXPECT_EQ(image->tint.a, 1.0f);
    EXPECT_EQ(image->sprite, nullptr);
    EXPECT_TRUE(logs.texts().empty());
}

// One way a view or colour can be unusable, with the exact line it must log. The what field
// becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct BrokenView {
    const char* what;
    std::string color;
    bool child;
    bool image;
    const char* line;
};

// WithParamInterface adds GetParam to the existing fixture; TestWithParam would bring in a second
// ::testing::Test base.
class MarbleLookFailure : public MarbleLookTest, public ::testing::WithParamInterface<BrokenView> {};

TEST_P(MarbleLookFailure, WritesOneErrorLineAndChangesNothing) {
    const BrokenView& c = GetParam();
    engine::GameObject& v = view(c.child, c.image);
    EXPECT_FALSE(ApplyMarbleLook(marble(c.color), v));
    // Comparing the whole list also rules out extra lines, such as a second error after the first.
    EXPECT_EQ(logs.texts(), std::vector<std::string>{c.line});
    EXPECT_EQ(logs.errorCount(), 1u);
    // Of the three cases only badColour has an image. Green is the channel to check: #FF0000 would
    // turn it to 0, while red is 1 in white and in red alike.
    if (image) {
        EXPECT_EQ(image->tint.g, 1.0f);  // still the template's white
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MarbleLookFailure,
                         ::testing::Values(BrokenView{"badColour", "FF0000", true, true,
                                                      "Failed to parse color for marble: FF0000"},
                                           BrokenView{"noChild", "#FF0000", false, false,
                                                      "No child object found with the specified name."},
                                           BrokenView{"noImage", "#FF0000", true, false,
                                                      "No Image component found on child object."}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(MarbleLookTest, PictureThatIsNoImageKeepsTheSpriteAndWritesTheInfoLine) {
    engine::GameObject& v = view();
    auto before = engine::makeSprite(std::make_shared<engine::Picture>(2, 2, engine::PixelFormat::rgba32));
    image->sprite = before;
    const std::string words = "plain words";
    const std::vector<std::uint8_t> bytes(words.begin(), words.end());
    // The words are valid base64, so the text passes that first step and fails only when its bytes
    // are read as a picture.
    const std::string notAnImage = engine::base64Encode(bytes);
    EXPECT_TRUE(ApplyMarbleLook(marble("#00FF00", notAnImage), v));
    EXPECT_EQ(image->tint.g, 1.0f);
    EXPECT_EQ(image->tint.r, 0.0f);
    EXPECT_EQ(image->sprite, before);
    // The info line is written even though no sprite was set, so it tells of the attempt and not
    // of its success. The call still returns true because the tint was applied.
    EXPECT_EQ(logs.texts(), std::vector<std::string>{"Setting sprite for marble: Ruby"});
}

TEST_F(MarbleLookTest, PictureBecomesTheSpriteAndTheLineCanBeLeftOut) {
    engine::Picture picture(3, 2, engine::PixelFormat::rgba32);
    const std::string text = EncodePicture(&picture);
    // An empty text would mean a marble without a picture, and the rest of the test would then
    // follow the wrong branch.
    ASSERT_FALSE(text.empty());
    engine::GameObject& v = view();
    EXPECT_TRUE(ApplyMarbleLook(marble("#0000FF", text), v, PictureLine::omit));
    ASSERT_NE(image->sprite, nullptr);
    // The same pointer as the cache's entry shows that no second disc was made. The 3 x 2 source
    // still ends up as a square of kTileDiscSide.
    EXPECT_EQ(image->sprite->picture, game::marbleDiscs().get(text, game::kTileDiscSide))
        << "the marble's disc";
    EXPECT_EQ(image->sprite->width(), game::kTileDiscSide);
    EXPECT_EQ(image->sprite->height(), game::kTileDiscSide);
    EXPECT_TRUE(logs.texts().empty());
}

TEST_F(MarbleLookTest, APictureDecodedBeforehandStandsInForTheDecode) {
    engine::GameObject& v = view();
    auto before = engine::makeSprite(std::make_shared<engine::Picture>(2, 2, engine::PixelFormat::rgba32));
    auto decoded = engine::makeSprite(std::make_shared<engine::Picture>(4, 4, engine::PixelFormat::rgba32));
    // The text is never decoded: it only says that the marble has a picture.
    EXPECT_TRUE(ApplyMarbleLook(marble("#0000FF", "not decoded"), v, PictureLine::omit, decoded));
    EXPECT_EQ(image->sprite, decoded);
    EXPECT_EQ(image->tint.b, 1.0f);

    image->sprite = before;
    // An explicit null says that the decode was tried and failed, so the old sprite stays. Leaving
    // the argument out, as the test above does, makes the call decode the text itself.
    EXPECT_TRUE(ApplyMarbleLook(marble("#0000FF", "did not decode"), v, PictureLine::omit, nullptr));
    EXPECT_EQ(image->sprite, before);
    // The marble's text decides first: with no text the sprite is cleared, even when a decoded
    // picture is handed in.
    EXPECT_TRUE(ApplyMarbleLook(marble("#0000FF"), v, PictureLine::omit, decoded));
    EXPECT_EQ(image->sprite, nullptr);
    EXPECT_TRUE(logs.texts().empty());
}

}  // namespace
}  // namespace game
