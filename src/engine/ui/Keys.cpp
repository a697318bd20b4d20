#include "engine/ui/Keys.h"

#include <bitset>

namespace engine::keys {
namespace {
// Main thread only, like all input.
std::bitset<26> pressedThisFrame;
bool isLetter(char c) {
    return c >= 'a' && c <= 'z';
}
}  // namespace

bool pressed(char letter) {
    return isLetter(letter) && pressedThisFrame.test(static_cast<std::size_t>(letter - 'a'));
}

void press(char letter) {
    if (isLetter(letter)) pressedThisFrame.set(static_cast<std::size_t>(letter - 'a'));
}

void beginFrame() {
    pressedThisFrame.reset();
}

}  // namespace engine::keys
