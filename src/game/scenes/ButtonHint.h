#pragma once
// A button whose press would change nothing right now looks disabled and a short hint
// says why. The press itself still reaches the button's handlers (they refuse it by their
// own rules); only the look follows `disabled`, checked every frame.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/image/Color.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Scene;
class TextLabel;
}  // namespace engine

namespace game {

class ButtonHint : public engine::Component {
public:
    // Set with the scene set-up.
    engine::Button* button = nullptr;
    engine::GameObject* hint = nullptr;  // shown exactly while the button looks disabled
    std::function<bool()> disabled;

    void onFrame() override;

    bool looksDisabled() const { return dimmed_; }

private:
    void capture();

    bool captured_ = false;
    bool dimmed_ = false;
    engine::Image* fill_ = nullptr;
    engine::TextLabel* label_ = nullptr;
    engine::Color fillColor_, labelColor_;
};

// Adds a ButtonHint for `button` with a hint label "<button name>Hint" at the bottom of
// `hintArea` (inside it, centred).
ButtonHint& AddButtonHint(engine::Scene& scene, engine::Button& button, engine::GameObject& hintArea,
                          const std::string& hintText, std::function<bool()> disabled);

}  // namespace game
