#include "engine/ui/Screen.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine::screen {
namespace {
Vec2 window{kReferenceWidth, kReferenceHeight};
}  // namespace

Vec2 windowPixels() {
    return window;
}

void setWindowPixels(Vec2 size) {
    window = {std::max(1.0f, size.x), std::max(1.0f, size.y)};
}

void reset() {
    window = {kReferenceWidth, kReferenceHeight};
}

}  // namespace engine::screen
