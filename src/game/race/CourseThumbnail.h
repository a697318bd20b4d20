#pragma once
// A small picture of a whole course, drawn from its geometry in its theme's colours: the
// course turned a quarter, so that it runs from the cage at the left to the finish at the
// right and a tall course fits a wide strip of a screen.
#include <memory>

#include "engine/image/Sprite.h"
#include "game/race/CourseDef.h"

namespace game {

// `width` x `height` pixels (each at least 1); the course is scaled to fit, centred.
std::shared_ptr<engine::Sprite> DrawCourseThumbnail(const CourseDef& course, int width, int height);

}  // namespace game
