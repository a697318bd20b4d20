#pragma once
// A viewport that scrolls its `content` child vertically when the content is taller
// than the viewport (drag or wheel). The content's height follows its LayoutGroup.
#include "engine/core/Component.h"

namespace engine {

class ScrollView : public Component {
public:
    GameObject* content = nullptr;

    float offset() const { return offset_; }
    float maxOffset() const;
    void scrollBy(float delta);  // positive: towards the end of the content
    void scrollTo(float offset);

    void onCreate() override;
    void onFrame() override;
    // Applies the content's height and the offset now (the renderer and hit tests call it).
    void layout();

private:
    float offset_ = 0.0f;
};

}  // namespace engine
