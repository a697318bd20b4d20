#include "game/race/CourseThumbnail.h"

#include <gtest/gtest.h>

namespace {

engine::Color32 pixel(const engine::Sprite& sprite, int x, int y) {
    return sprite.picture->getPixel(x, y);
}

// A course of one straight wall down its middle, 100 units tall: turned a quarter, the
// wall runs across the picture's middle row, the cage sits at the left end.
TEST(CourseThumbnailTest, TheCourseRunsFromLeftToRight) {
    game::CourseDef course;
    course.cageCentre = {0.0f, 0.0f};
    course.cageRadius = 2.0f;
    course.walls.push_back({{{-5.0f, 0.0f}, {-5.0f, -100.0f}}});
    course.walls.push_back({{{5.0f, 0.0f}, {5.0f, -100.0f}}});
    course.walls.push_back({{{0.0f, -20.0f}, {0.0f, -80.0f}}});
    course.finishCentre = {0.0f, -95.0f};
    course.finishSize = {10.0f, 0.4f};
    course.theme.walls.fill = {1.0f, 0.0f, 0.0f, 1.0f};
    course.theme.background.top = {0.0f, 0.0f, 0.0f, 1.0f};
    course.theme.background.bottom = {0.0f, 0.0f, 0.0f, 1.0f};
    auto sprite = game::DrawCourseThumbnail(course, 200, 20);
    ASSERT_TRUE(sprite && sprite->picture);
    ASSERT_EQ(sprite->picture->width(), 200);
    ASSERT_EQ(sprite->picture->height(), 20);
    // 2 pixels a unit: the middle wall from x = 40 to 160 on row 10, the side walls on
    // the top and bottom rows.
    EXPECT_GT(pixel(*sprite, 100, 10).r, 150);
    EXPECT_GT(pixel(*sprite, 100, 0).r, 150);
    EXPECT_GT(pixel(*sprite, 100, 19).r, 150);
    EXPECT_LT(pixel(*sprite, 100, 5).r, 40);   // between the walls: the backdrop
    EXPECT_LT(pixel(*sprite, 30, 10).r, 40);   // above the middle wall's start
    EXPECT_LT(pixel(*sprite, 170, 10).r, 40);  // below its end
}

}  // namespace
