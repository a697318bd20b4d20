/*
 * Puts a roster through BallSpawner and checks the marbles it makes, the one it calls the lead,
 * the camera that follows and the push at the release. Two pure calculations are tested without a
 * race; the other tests call startRace and read the spawner's marbles, which stand in roster
 * order. The cage sets the order of the later steps: DestroyCircleCage only asks for its removal,
 * the cage goes at the end of the next frame, and the frame after that gives the impulse and lets
 * the camera move.
 */
#include "game/race/BallSpawner.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/image/ImageCodec.h"
#include "engine/storage/Base64.h"
#include "game/collection/MarbleDisc.h"
#include "game/race/CircleMotion.h"
#include "game/race/RaceTestKit.h"
#include "game/store/PreferenceKeys.h"

using namespace racetest;
using game::BallSpawner;

namespace {

class BallSpawnerTest : public RaceFixture {};

TEST(BallSpawnerPicture, SideFromTheTemplateScaleRoundsHalvesToEven) {
    struct Case {
        float scale;
        int side;
    };
    // The side is 200 times the scale: 1/16 gives 12.5, which rounds down to 12, and 3/16 gives
    // 37.5, which rounds up to 38, both to the even neighbour.
    for (Case c : {Case{1.0f / 16, 12}, Case{3.0f / 16, 38}, Case{0.5f, 100}, Case{0.55f, 110}})
        EXPECT_EQ(BallSpawner::PictureSide(c.scale), c.side) << c.scale;
}

TEST(BallSpawnerCamera, FitKeepsThePortraitWidth) {
    struct Case {
        float w, h, factor;
    };
    // The factor is 9/16 divided by the screen's width over height, so only the shape counts:
    // 540x960 gives 1 like 1080x1920, and 768x1024 gives 0.5625 / 0.75 = 0.75.
    for (Case c : {Case{1080, 1920, 1.0f}, Case{540, 960, 1.0f}, Case{768, 1024, 0.75f},
                   Case{1920, 1080, 0.31640625f}})
        EXPECT_NEAR(BallSpawner::CameraFit(c.w, c.h), c.factor, 1e-6f) << c.w << "x" << c.h;
}

TEST_F(BallSpawnerTest, FavouriteGetsGravityScaleOneAndAHalfByExactName) {
    struct Case {
        const char* favourite;  // the set-up's
        // Expected gravity scales in roster order: Solo, Twin, Twin.
        std::vector<float> gravity;
    };
    // The name picks every marble that bears it, so both Twins are raised. An empty favourite
    // picks none, and the match is case-sensitive.
    const Case cases[] = {
        {"Twin", {1.0f, 1.5f, 1.5f}}, {"", {1.0f, 1.0f, 1.0f}}, {"twin", {1.0f, 1.0f, 1.0f}}};
    for (const Case& c : cases) {
        // The stored favourite is another: the race goes by its set-up alone.
        engine::Preferences::get().setString(game::kLikedMarbleKey, "Solo");
        BallSpawner& s = startRace({marble("Solo"), marble("Twin"), marble("Twin")},
                                   marbleTemplate({1, 1}, 1.0f), c.favourite);
        ASSERT_EQ(s.marbles.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(s.marbles[i]->getComponent<engine::Rigidbody2D>()->gravityScale(), c.gravity[i])
                << "favourite '" << c.favourite << "' marble " << i;
    }
}

TEST_F(BallSpawnerTest, MarblesAreNamedLabelledTintedAndPlacedAtTheSpawnPointInRosterOrder) {
    // The second colour cannot be parsed, which must leave the template's tint in place and still
    // give a marble.
    BallSpawner& s = startRace({marble("A", "#00FF00"), marble("B", "not a colour")});
    ASSERT_EQ(s.marbles.size(), 2u);
    EXPECT_EQ(s.marbles[0]->name(), "A");
    EXPECT_EQ(s.marbles[1]->name(), "B");
    EXPECT_EQ(s.marbles[0]->getComponentInChildren<engine::WorldText>()->text, "A");
    EXPECT_FLOAT_EQ(s.marbles[0]->getComponent<engine::SpriteRenderer>()->tint.g, 1.0f);
    EXPECT_FLOAT_EQ(s.marbles[1]->getComponent<engine::SpriteRenderer>()->tint.g,
                    0.5f);  // template's tint kept
    // All marbles start on one point, whatever their place in the roster.
    EXPECT_EQ(s.marbles[0]->worldPosition(), s.marbles[1]->worldPosition());
    EXPECT_TRUE(cage->activeSelf());
}

TEST_F(BallSpawnerTest, APhotoWearsItsDiscAtTheTemplatesXScaleAnUndecodablePictureIsSkipped) {
    // Neither square nor with an alpha channel, so the square side and the clear corner checked
    // below must come from making the disc.
    engine::Picture photo(64, 32, engine::PixelFormat::rgb24);
    std::vector<std::uint8_t> png = engine::encodePng(photo);
    ASSERT_FALSE(png.empty());
    std::string text = engine::base64Encode(png);
    // The template's scales differ on purpose: x of 0.5 asks for a side of 100, while y of 3/16
    // would ask for 38. The second picture is valid Base64 but its three bytes are no image.
    BallSpawner& s =
        startRace({marble("Photo", "#FFFFFF", text),
                   marble("Broken", "#FFFFFF", engine::base64Encode(std::vector<std::uint8_t>{1, 2, 3}))},
                  marbleTemplate({0.5f, 3.0f / 16}));
    auto* photoRenderer = s.marbles[0]->getComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(photoRenderer->sprite);
    // Compares the picture itself and not its pixels: the race must share the entry that
    // marbleDiscs() keeps for this text and side.
    EXPECT_EQ(photoRenderer->sprite->picture, game::marbleDiscs().get(text, 100)) << "the disc of the views";
    EXPECT_EQ(photoRenderer->sprite->width(), 100);
    EXPECT_EQ(photoRenderer->sprite->height(), 100);
    // The corner lies outside the disc and is clear, the middle is opaque.
    EXPECT_EQ(photoRenderer->sprite->picture->getPixel(0, 0).a, 0);
    EXPECT_EQ(photoRenderer->sprite->picture->getPixel(50, 50).a, 255);
    // The marble stays in the race without a sprite.
    EXPECT_FALSE(s.marbles[1]->getComponent<engine::SpriteRenderer>()->sprite);
}

TEST_F(BallSpawnerTest, ALaterRaceWearsThePictureKeptForAPhotoAndAChangedPhotoIsMadeAnew) {
    auto photoText = [](std::uint8_t shade) {
        engine::Picture photo(40, 40, engine::PixelFormat::rgb24);
        // The largest green value is 39 * 6 = 234, which still fits in a byte.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                photo.setPixel(x, y, {shade, static_cast<std::uint8_t>(x * 6), 0, 255});
        return engine::base64Encode(engine::encodePng(photo));
    };
    const std::string first = photoText(10), changed = photoText(200);
    // Starts a whole new race on each call and hands back the sprite by value, so that pictures
    // from different races can be compared.
    auto sprite = [&](const std::string& text) {
        return startRace({marble("Photo", "#FFFFFF", text)})
            .marbles[0]
            ->getComponent<engine::SpriteRenderer>()
            ->sprite;
    };
    auto made = sprite(first);
    ASSERT_TRUE(made);
    EXPECT_EQ(sprite(first)->picture, made->picture) << "the second race finds the first race's picture";
    auto remade = sprite(changed);
    ASSERT_TRUE(remade);
    EXPECT_NE(remade->picture, made->picture);
    auto centre = [](const engine::Sprite& sp) {
        return sp.picture->getPixel(sp.width() / 2, sp.height() / 2);
    };
    // The shade is the red channel, so the middle shows which photo the disc was made from.
    EXPECT_NE(centre(*remade).r, centre(*made).r);
}

TEST_F(BallSpawnerTest, LeadIsTheLowestMarbleAndTiesKeepRosterOrder) {
    BallSpawner& s = startRace({marble("A"), marble("B"), marble("C")});
    // With equal heights the first in the roster leads.
    EXPECT_EQ(s.GetLeadMarble(), s.marbles[0]);  // all at one point
    s.marbles[1]->transform().localPosition.y = -2.0f;
    s.marbles[2]->transform().localPosition.y = -2.0f;
    // B and C are level at -2, and B comes first in the roster.
    EXPECT_EQ(s.GetLeadMarble(), s.marbles[1]);
    s.marbles[2]->transform().localPosition.y = -2.5f;
    EXPECT_EQ(s.GetLeadMarble(), s.marbles[2]);
}

// The rules that look at every marble every frame read its place without the walk up the
// parents; on random layouts, some marbles under turned and scaled parents, the place and
// the lead must be the plain world positions' own.
TEST_F(BallSpawnerTest, MarblePlaceAndLeadEqualThePlainWorldPositionsOnRandomLayouts) {
    BallSpawner& s = startRace({marble("A"), marble("B"), marble("C"), marble("D"), marble("E")});
    ASSERT_EQ(s.marbles.size(), 5u);
    engine::GameObject& holder = s.scene().createObject("holder");
    // A fixed seed gives the same 200 layouts on every run, so a failing round can be repeated.
    engine::Random random(7);
    for (int round = 0; round < 200; ++round) {
        holder.transform().localPosition = {random.range(-5.0f, 5.0f), random.range(-5.0f, 5.0f), 0.0f};
        holder.transform().localScale = {random.range(0.5f, 2.0f), random.range(0.5f, 2.0f)};
        // About half the rounds leave the holder unturned, so parents with scale and offset alone
        // are covered as well.
        holder.transform().rotation = random.range(0.0f, 1.0f) < 0.5f ? 0.0f : random.range(-180.0f, 180.0f);
        for (engine::GameObject* m : s.marbles) {
            const bool under = random.range(0.0f, 1.0f) < 0.3f;
            // Changes the parent only when it differs from the drawn one. The local position is
            // set afterwards, so it counts from the new parent.
            if ((m->parent() != nullptr) != under) m->setParent(under ? &holder : nullptr);
            m->transform().localPosition = {random.range(-5.0f, 5.0f), random.range(-5.0f, 5.0f), 0.0f};
        }
        const engine::GameObject* lead = s.marbles.front();
        for (const engine::GameObject* m : s.marbles) {
            const engine::Vec3 plain = m->worldPosition(), place = BallSpawner::MarblePlace(*m);
            // Compared exactly and not within a tolerance, because a difference in the last bit
            // could change which marble leads.
            EXPECT_EQ(place.x, plain.x);
            EXPECT_EQ(place.y, plain.y);
            // The strict comparison keeps the earlier marble on a tie, the same rule as
            // GetLeadMarble.
            if (plain.y < lead->worldPosition().y) lead = m;
        }
        EXPECT_EQ(s.GetLeadMarble(), lead) << "round " << round;
    }
}

TEST_F(BallSpawnerTest, NoMarblesMeansNoLeadAndAStillCamera) {
    BallSpawner& s = startRace({});
    // The cage has to go first, since the camera stands still while it is there and the test would
    // prove nothing about an empty roster.
    s.DestroyCircleCage();
    frames(3);
    EXPECT_EQ(s.GetLeadMarble(), nullptr);
    EXPECT_EQ(s.target, nullptr);
    EXPECT_EQ(cameraObject->worldPosition().y, 0.0f);
    EXPECT_EQ(cameraObject->worldPosition().x, 1.0f);
}

TEST_F(BallSpawnerTest, CameraMovesThreePointFivePercentAFrameOnlyOnceTheCageIsGone) {
    BallSpawner& s = startRace({marble("A")});
    EXPECT_FLOAT_EQ(s.fixedX, 1.0f);
    EXPECT_FLOAT_EQ(s.fixedZ, -10.0f);
    // Ten units above the marble's later height of 0 makes the steps easy to work out.
    cameraObject->transform().localPosition = {1, 10, -10};
    frames(1);
    EXPECT_FLOAT_EQ(cameraObject->worldPosition().y, 10.0f);  // cage still there
    s.DestroyCircleCage();
    frames(1);  // the cage goes at the end of this frame
    engine::Rigidbody2D* body = s.marbles[0]->getComponent<engine::Rigidbody2D>();
    body->setBodyType(engine::BodyType::staticBody);  // hold the goal still at y = 0
    s.marbles[0]->transform().localPosition = {0, 0, 0};
    frames(1);
    // The first step covers 3.5 % of the distance: 10 - 10 * 0.035 = 9.65.
    EXPECT_NEAR(cameraObject->worldPosition().y, 9.65f, 1e-5f);
    frames(1);
    // The share is taken from what is left and not from the first distance, so the second step is
    // shorter and ends at about 9.312.
    EXPECT_NEAR(cameraObject->worldPosition().y, 9.65f - 9.65f * 0.035f, 1e-5f);
    EXPECT_FLOAT_EQ(cameraObject->worldPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(cameraObject->worldPosition().z, -10.0f);
}

TEST_F(BallSpawnerTest, ReleaseImpulseOfFiveIsGivenOnceAndNotToAMarbleOnTheSpawnPoint) {
    BallSpawner& s = startRace({marble("Away"), marble("OnSpawn")});
    // The push points from the spawn point to the marble, so a marble straight above gets all 5
    // units/s in y. The other one has no direction to be pushed in.
    s.marbles[0]->transform().localPosition = {0, 1, 0};  // straight above the spawn point
    frames(1);
    s.DestroyCircleCage();
    // The flag goes up at the request and stays up until the impulse has been given.
    EXPECT_TRUE(s.hasCageBeenDestroyed);
    frames(1);  // cage removed at the end of this frame; no impulse yet
    EXPECT_NEAR(s.marbles[0]->getComponent<engine::Rigidbody2D>()->velocity().y, 0.0f, 1e-5f);
    frames(1);
    // Lowering the flag is what keeps the impulse from being given again.
    EXPECT_FALSE(s.hasCageBeenDestroyed);
    EXPECT_NEAR(s.marbles[0]->getComponent<engine::Rigidbody2D>()->velocity().y, 5.0f, 1e-4f);
    EXPECT_NEAR(s.marbles[1]->getComponent<engine::Rigidbody2D>()->velocity().y, 0.0f, 1e-5f);
    frames(5);
    // A second impulse would have raised the speed to 10.
    EXPECT_NEAR(s.marbles[0]->getComponent<engine::Rigidbody2D>()->velocity().y, 5.0f, 1e-4f);
}

}  // namespace

namespace {

// The race's first frame runs a physics step (at the race's time scale) with every marble
// on the spawn point: their own starts (the cage's rule that marbles do not collide) come
// before it, so none is pushed off the point in y.
TEST_F(BallSpawnerTest, TheFirstPhysicsStepFindsEveryMarbleOnTheSpawnPointWithoutPushApart) {
    // Must be set before the race starts: a frame of 1/60 s becomes about 0.023 s of game time,
    // which is longer than a physics step of 0.02 s, where an unscaled frame would be shorter.
    engine::time::setTimeScale(1.4f);
    // Builds on the usual marble template and adds CircleMotion, the component whose start has to
    // come before the step.
    engine::Template t = [](engine::Scene& s, engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& m = marbleTemplate()(s, parent);
        m.addComponent<game::CircleMotion>();
        return m;
    };
    std::vector<game::MarbleRef> roster;
    for (int i = 0; i < 6; ++i) roster.push_back(racetest::marble("M" + std::to_string(i)));
    game::BallSpawner& s = startRace(roster, t);
    ASSERT_EQ(s.marbles.size(), 6u);
    // Without a physics step in the first frame, the marbles would stay on the point whatever the
    // order of the starts.
    ASSERT_GT(engine::time::now(), 0.02);  // the frame held a physics step
    for (engine::GameObject* m : s.marbles) {
        // Six marbles on one point overlap fully, so a single step with collisions between them
        // would move some of them in y.
        EXPECT_FLOAT_EQ(m->worldPosition().y, spawnPoint->worldPosition().y) << m->name();
        EXPECT_NE(m->getComponent<game::CircleMotion>()->rotationSpeed, 0.0f) << m->name();
    }
}

}  // namespace
