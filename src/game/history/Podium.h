#pragma once
// The podium of the race scene: when the winner banner and the continue button appear,
// the first three through the finish line stand on steps (the winner in the middle and
// highest, second on its left, third on its right), each with its disc, its name and its
// time; a step whose marble has not crossed yet waits for it. After `seconds` of clock
// time on screen the podium gives way to the full results board (over()). A race
// stopped without a winner shows no podium, only the board.
//
// Lives on an object that stays active: the podium follows the continue button's own
// active flag; a photo finish, which hides the button, ends it (the board follows).
// It also keeps `dim` (a veil over the race behind the podium and the board) shown, fading
// in, while the continue button is, so the marbles piled at the finish fade out behind.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

namespace game {

class BallSpawner;
class RaceRecord;

class Podium : public engine::Component {
public:
    static constexpr float width = 900.0f;
    static constexpr float height = 600.0f;
    static constexpr int places = 3;

    // Scene set-up.
    RaceRecord* record = nullptr;
    BallSpawner* spawner = nullptr;
    engine::GameObject* continueButton = nullptr;
    engine::GameObject* panel = nullptr;  // the `podium` panel
    engine::Image* dim = nullptr;         // `resultsDim`
    float dimAlpha = 0.6f;
    float seconds = 3.0f;

    void onStart() override;
    void onFrame() override;

    // Whether the podium has had its time and the results board follows.
    bool over() const { return over_; }

private:
    struct Step {
        engine::Image* disc = nullptr;
        engine::TextLabel* name = nullptr;
        engine::TextLabel* time = nullptr;
        bool filled = false;
    };
    void build(std::size_t count);
    void fill();

    std::vector<Step> steps_;
    float shownFor_ = 0.0f;
    float dimFor_ = 0.0f;
    bool over_ = false;
    bool resultsSeen_ = false;  // the continue button has been shown
};

}  // namespace game
