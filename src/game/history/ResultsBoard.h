#pragma once
// The results board of the race scene: when the winner banner and the continue button
// appear, the `board` beside them lists every race marble in finishing order with its
// time to a hundredth of a game second, updating as more marbles cross; a marble still
// on the course is listed as not finished. The favourite's row is marked.
//
// Lives on an object that stays active: the board follows the continue button's own
// active flag.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class TextLabel;
class Image;
}  // namespace engine

namespace game {

class BallSpawner;
class Podium;
class RaceRecord;

class ResultsBoard : public engine::Component {
public:
    static constexpr float rowHeight = 66.0f;
    static constexpr float width = 900.0f;

    // Scene set-up.
    RaceRecord* record = nullptr;
    BallSpawner* spawner = nullptr;
    engine::GameObject* continueButton = nullptr;
    engine::GameObject* board = nullptr;  // the `resultsBoard` panel
    std::optional<std::string> favourite;
    const Podium* podium = nullptr;  // with one, the board waits until the podium is over

    void onStart() override;
    void onFrame() override;

    // "1.", "2.", ... or "-" for a marble not finished.
    static std::string PlaceText(std::optional<int> place);
    // "12.34 s", or "not finished".
    static std::string TimeText(std::optional<int> place, std::optional<double> time);

private:
    struct RowView {
        engine::Image* back = nullptr;
        engine::TextLabel* place = nullptr;
        engine::TextLabel* name = nullptr;
        engine::TextLabel* time = nullptr;
    };
    void buildRows(std::size_t count);
    void refresh();

    std::vector<RowView> rows_;
    std::size_t shownFinishes_ = static_cast<std::size_t>(-1);
    bool resultsSeen_ = false;  // the continue button has been shown
};

}  // namespace game
