#pragma once
// The selected marble's career beside the collection screen's big preview: races,
// wins, podiums (top three) and best time on the left, and on the right a chart of its
// places in its last 20 races, one bar each, oldest on the left (a win is the tallest,
// gold bar; a podium place is blue; a race it did not finish is a short red stub).
// Follows the collection's selection every frame; the history is read again only when
// the selection changes.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "game/history/Career.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

namespace game {

class MarbleManager;
struct LobbyRefs;

class CareerPanel : public engine::Component {
public:
    static constexpr float chartHeight = 250.0f;
    static constexpr float barWidth = 11.0f;
    static constexpr float barStep = 13.0f;

    // Scene set-up.
    MarbleManager* manager = nullptr;
    engine::TextLabel* racesText = nullptr;
    engine::TextLabel* winsText = nullptr;
    engine::TextLabel* podiumsText = nullptr;
    engine::TextLabel* bestTimeText = nullptr;
    engine::GameObject* chart = nullptr;  // holds the bars "bar1" .. "bar20"
    std::array<engine::Image*, Career::recentLimit> bars{};

    void onFrame() override;

    // Shows `career` now.
    void Show(const Career& career);
    // The bar's height as a share of the chart for a place (none: not finished).
    static float BarShare(std::optional<int> place);

private:
    const void* shownRecord_ = nullptr;
    std::string shownName_;
    bool shownOnce_ = false;
};

// Builds the panel on the collection's view screen and moves careers along with renames.
void BuildCareerPanel(engine::Scene& scene, engine::GameObject& viewScreen, MarbleManager& manager);

}  // namespace game
