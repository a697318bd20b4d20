#pragma once
// The live standings beside the race (`standingsPanel`): a row per marble in place order,
// each with the place, the marble's disc (its photo or colour), its name and its gap to
// the leader. A row glides to its new slot when places change; a change of the lead
// flashes the new leader's row; the favourite's row is outlined and named in the accent
// colour. The rows are also kept in place order among the panel's children, so that a
// walk of the scene meets them in the standings' order. Laid out again every frame tick
// for the window the race is shown in (RaceHudLayout); beside the course it moves the
// course's column aside for as long as the race scene lives.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

namespace game {

class BallSpawner;
class RaceStandings;

class StandingsPanel : public engine::Component {
public:
    // Game seconds a new leader's row stays lit.
    static constexpr float flashSeconds = 0.9f;
    // How quickly a row closes in on its slot: the share of the way left, per game second.
    static constexpr float glideRate = 20.0f;
    // Names longer than this many characters are cut short with an ellipsis.
    static constexpr std::size_t nameLength = 10;
    // Game seconds between two writes of the gaps (places are written at once).
    static constexpr float gapRefreshSeconds = 0.25f;

    struct RowView {
        engine::GameObject* row = nullptr;
        engine::Image* back = nullptr;
        engine::TextLabel* place = nullptr;
        engine::Image* disc = nullptr;
        engine::TextLabel* name = nullptr;
        engine::TextLabel* gap = nullptr;
    };

    // Scene set-up.
    RaceStandings* standings = nullptr;
    BallSpawner* spawner = nullptr;
    // Builds one row inside the panel (its texts empty).
    std::function<RowView(engine::GameObject& panel)> makeRow;

    void onFrame() override;
    void onDestroy() override;

    // The row of each marble, in roster order (built at the first frame tick with marbles).
    const std::vector<RowView>& rows() const { return rows_; }
    // `name`, cut after `most` characters (whole UTF-8 characters) with "…" when longer.
    static std::string ShortName(const std::string& name, std::size_t most);

private:
    void build();
    void layOut(const std::vector<engine::GameObject*>& order);

    std::vector<RowView> rows_;
    std::vector<engine::Vec2> shown_;  // where each row is drawn now, relative to the panel
    std::vector<engine::GameObject*> lastOrder_;
    std::uint64_t seenLeadChanges_ = 0;
    engine::GameObject* flashed_ = nullptr;
    float flashLeft_ = 0.0f;
    bool placed_ = false;
    float gapsAge_ = 0.0f;
};

}  // namespace game
