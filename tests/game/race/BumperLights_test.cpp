/*
 * Drops a marble onto the first of two pegs and follows the lamp that the contact lights, from
 * flash to rest. SetUp registers each peg's collider with its drawn object and two shapes, so a
 * struck collider can be traced back to what has to change. The tests then compare the strength
 * from Lit with the colours and scale on screen.
 */
#include "game/race/BumperLights.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/LayerCollision.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ShapeRenderer.h"
#include "support/RuntimeFixture.h"

namespace {

constexpr engine::Color kRim{1, 0.5f, 0, 1}, kFace{0.5f, 0.2f, 0, 1}, kFlash{1, 1, 1, 1};

// Two pegs on one static body, as the course holds them, a marble falling onto the first.
class BumperLightsTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // The layer table outlives a scene, and a pair switched off elsewhere would let the marble
        // fall through the pegs. It is reset here and again after the teardown.
        engine::physics::resetLayerCollisions();
        start({testsupport::setup("Race", [this](engine::Scene& s) {
            engine::GameObject& course = s.createObject("course");
            lights = &course.addComponent<game::BumperLights>();
            for (int i = 0; i < 2; ++i) {
                auto& c = course.addComponent<engine::CircleCollider2D>();
                c.setRadius(0.2f);
                // The pegs sit at x = 0 and x = 3. Marble and peg touch at 0.3 + 0.2 = 0.5 between
                // centres, so the drop reaches only the first.
                c.setOffset({i * 3.0f, 0.0f});
                pegs[i] = &c;
                engine::GameObject& look = s.createObject("peg", &course);
                looks[i] = &look;
                rims[i] = &look.addComponent<engine::ShapeRenderer>().setCircle(0.2f, kRim);
                faces[i] = &look.addComponent<engine::ShapeRenderer>().setCircle(0.13f, kFace);
                lights->Add(c, look, *rims[i], *faces[i], kFlash);
            }
            marble = &s.createObject("marble");
            marble->transform().localPosition = {0.0f, 1.0f, 0.0f};
            marble->addComponent<engine::Rigidbody2D>();
            marbleCollider = &marble->addComponent<engine::CircleCollider2D>();
            marbleCollider->setRadius(0.3f);
        })});
    }
    void TearDown() override {
        RuntimeFixture::TearDown();
        engine::physics::resetLayerCollisions();
    }
    game::BumperLights* lights = nullptr;
    engine::GameObject* marble = nullptr;
    engine::CircleCollider2D* marbleCollider = nullptr;
    engine::CircleCollider2D* pegs[2]{};
    engine::GameObject* looks[2]{};
    engine::ShapeRenderer* rims[2]{};
    engine::ShapeRenderer* faces[2]{};
};

TEST_F(BumperLightsTest, TheHitBumperFlashesAndFadesBackTheOtherStaysDark) {
    int frame = 0;
    // Stops at the first frame with any light, so the checks below see the flash before it has
    // faded much. The cap of 120 frames ends a run without a hit.
    while (lights->Lit(*pegs[0]) == 0.0f && frame < 120) {
        frames(1);
        ++frame;
    }
    ASSERT_LT(frame, 120) << "the marble never hit the peg";
    EXPECT_GT(lights->Lit(*pegs[0]), 0.9f);
    EXPECT_NE(rims[0]->fill, kRim);
    EXPECT_GT(looks[0]->transform().localScale.x, 1.0f);
    EXPECT_EQ(lights->Lit(*pegs[1]), 0.0f);
    EXPECT_EQ(rims[1]->fill, kRim);

    // The marble rolls off; once it is away, the flash is gone within flashSeconds.
    frames(120);
    marble->setActive(false);
    // The cast drops a fraction of a frame; the two extra frames cover it.
    frames(static_cast<int>(lights->flashSeconds * 60.0f) + 2);
    EXPECT_EQ(lights->Lit(*pegs[0]), 0.0f);
    EXPECT_EQ(rims[0]->fill, kRim);
    EXPECT_EQ(faces[0]->fill, kFace);
    EXPECT_EQ(looks[0]->transform().localScale.x, 1.0f);
}

TEST_F(BumperLightsTest, AColliderThatIsNoLampLightsNothing) {
    // Called directly with a collider that was never given to Add.
    lights->Hit(*marbleCollider);
    EXPECT_EQ(lights->Lit(*marbleCollider), 0.0f);
    EXPECT_EQ(lights->Lit(*pegs[0]), 0.0f);
}

}  // namespace
