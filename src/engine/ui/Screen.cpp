#include "engine/ui/Screen.h"

#include <algorithm>

#include "engine/core/SessionState.h"
#include "engine/ui/RectTransform.h"

namespace engine::screen {
namespace {
// The screen of one session: a race apart has the default one whatever the game's window is.
struct State {
    static constexpr bool carriesOn = true;
    Vec2 window{kReferenceWidth, kReferenceHeight};
    float shift = 0.0f;
    bool beyond = false;
};

State& state() {
    return SessionState::current().local<State>();
}
}  // namespace

Vec2 windowPixels() {
    return state().window;
}

void setWindowPixels(Vec2 size) {
    state().window = {std::max(1.0f, size.x), std::max(1.0f, size.y)};
}

float columnShift() {
    return state().shift;
}

void setColumnShift(float referencePixels) {
    state().shift = referencePixels;
}

bool uiBeyondColumn() {
    return state().beyond;
}

void setUiBeyondColumn(bool on) {
    state().beyond = on;
}

void reset() {
    state() = State{};
}

}  // namespace engine::screen
