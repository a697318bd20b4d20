#include "engine/ui/Keys.h"

#include <bitset>

#include "engine/core/SessionState.h"

namespace engine::keys {
namespace {
// Input reaches the session that takes it (the app's): a race apart never sees a key.
struct Pressed {
    std::bitset<26> thisFrame;
};

std::bitset<26>& pressedThisFrame() {
    return SessionState::current().local<Pressed>().thisFrame;
}
bool isLetter(char c) {
    return c >= 'a' && c <= 'z';
}
}  // namespace

bool pressed(char letter) {
    return isLetter(letter) && pressedThisFrame().test(static_cast<std::size_t>(letter - 'a'));
}

void press(char letter) {
    if (isLetter(letter)) pressedThisFrame().set(static_cast<std::size_t>(letter - 'a'));
}

void beginFrame() {
    pressedThisFrame().reset();
}

}  // namespace engine::keys
