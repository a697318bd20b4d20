#pragma once
// Marks the course's background object. It has no behaviour: the picture is drawn by
// the object's sprite renderer.
#include "engine/core/Component.h"

namespace game {

class Background : public engine::Component {};

}  // namespace game
