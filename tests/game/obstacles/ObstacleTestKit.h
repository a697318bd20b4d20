#pragma once
// A runtime with one empty scene for the obstacle tests, and helpers that build objects
// carrying one component and the marbles that meet them.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/LayerCollision.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/RuntimeFixture.h"

namespace obstacletest {

class ObstacleFixture : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        engine::physics::resetLayerCollisions();
        start({testsupport::setup("Course", nullptr)});
    }
    void TearDown() override {
        RuntimeFixture::TearDown();
        engine::physics::resetLayerCollisions();
    }

    // An object at `at` with a component T, set up by `configure` before it is created.
    template <class T, class F>
    T& make(const std::string& name, engine::Vec3 at, F configure) {
        engine::Scene::BuildScope scope(scene());
        engine::GameObject& o = scene().createObject(name);
        o.transform().localPosition = at;
        T& c = o.template addComponent<T>();
        configure(c);
        return c;
    }
    template <class T>
    T& make(const std::string& name, engine::Vec3 at = {}) {
        return make<T>(name, at, [](T&) {});
    }

    // A body tagged `tag` (a race marble unless told otherwise) at `at`, round with `radius`.
    engine::Rigidbody2D& makeMarble(engine::Vec2 at, float radius = 0.3f, const std::string& tag = "marble") {
        engine::Scene::BuildScope scope(scene());
        engine::GameObject& o = scene().createObject("m");
        o.setTag(tag);
        o.transform().localPosition = {at.x, at.y, 0.0f};
        auto& rb = o.addComponent<engine::Rigidbody2D>();
        o.addComponent<engine::CircleCollider2D>().setRadius(radius);
        return rb;
    }

    double now() const { return engine::time::now(); }
};

}  // namespace obstacletest
