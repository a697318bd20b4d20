#include "engine/ui/Screen.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine::screen {
namespace {
Vec2 window{kReferenceWidth, kReferenceHeight};
float shift = 0.0f;
bool beyond = false;
}  // namespace

Vec2 windowPixels() {
    return window;
}

void setWindowPixels(Vec2 size) {
    window = {std::max(1.0f, size.x), std::max(1.0f, size.y)};
}

float columnShift() {
    return shift;
}

void setColumnShift(float referencePixels) {
    shift = referencePixels;
}

bool uiBeyondColumn() {
    return beyond;
}

void setUiBeyondColumn(bool on) {
    beyond = on;
}

void reset() {
    window = {kReferenceWidth, kReferenceHeight};
    shift = 0.0f;
    beyond = false;
}

}  // namespace engine::screen
