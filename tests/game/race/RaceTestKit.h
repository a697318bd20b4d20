#pragma once
// A small race for the race component tests: an in-memory store, reset layer switches,
// and a scene with a spawn point, a cage with its centre, a camera and a marble template
// like the game's (tag "marble", layer 3, a body, a circle, a label).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Contact2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/LayerCollision.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/storage/Preferences.h"
#include "game/race/BallSpawner.h"
#include "support/RuntimeFixture.h"

namespace racetest {

inline game::MarbleRef marble(std::string name, std::string color = "#FF0000", std::string image = "") {
    auto m = std::make_shared<game::Marble>();
    m->name = std::move(name);
    m->color = std::move(color);
    m->imageBase64 = std::move(image);
    return m;
}

class RaceFixture : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        engine::Preferences::set(engine::PreferencesStore::open(":memory:"));
        engine::physics::resetLayerCollisions();
    }
    void TearDown() override {
        RuntimeFixture::TearDown();
        engine::Preferences::reset();
        engine::physics::resetLayerCollisions();
    }

    // A template of a marble with a body (gravity off unless asked), a circle of
    // radius 0.3 and a label child.
    static engine::Template marbleTemplate(engine::Vec2 scale = {1, 1}, float gravity = 0.0f) {
        return [scale, gravity](engine::Scene& s, engine::GameObject* parent) -> engine::GameObject& {
            engine::GameObject& m = s.createObject("template", parent);
            m.setTag("marble");
            m.setLayer(3);
            m.transform().localScale = scale;
            m.addComponent<engine::SpriteRenderer>().tint = {0.5f, 0.5f, 0.5f, 1};
            auto& body = m.addComponent<engine::Rigidbody2D>();
            body.setGravityScale(gravity);
            body.setMass(1.0f);
            m.addComponent<engine::CircleCollider2D>().setRadius(0.3f);
            s.createObject("label", &m).addComponent<engine::WorldText>();
            return m;
        };
    }

    // Builds a scene with a BallSpawner over `roster` and `favourite`, as the race's
    // set-up hands them over.
    game::BallSpawner& startRace(std::vector<game::MarbleRef> roster, engine::Template t = marbleTemplate(),
                                 std::string favourite = "") {
        auto list = std::make_shared<game::MarbleList>(std::move(roster));
        start({testsupport::setup("Race", [this, t, list, favourite](engine::Scene& s) {
            spawnPoint = &s.createObject("spawnPoint");
            cage = &s.createObject("circleCage");
            cage->setActive(false);
            cameraObject = &s.createObject("camera");
            cameraObject->transform().localPosition = {1, 0, -10};
            camera = &cameraObject->addComponent<engine::Camera>();
            spawner = &s.createObject("controller").addComponent<game::BallSpawner>();
            spawner->myObject = spawnPoint;
            spawner->circleCage = cage;
            spawner->raceMarbleTemplate = t;
            spawner->camera = cameraObject;
            spawner->mainCamera = camera;
            spawner->racingMarbles = list;
            spawner->favourite = favourite;
        })});
        frames(1);
        return *spawner;
    }

    engine::GameObject* spawnPoint = nullptr;
    engine::GameObject* cage = nullptr;
    engine::GameObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
    game::BallSpawner* spawner = nullptr;
};

}  // namespace racetest
