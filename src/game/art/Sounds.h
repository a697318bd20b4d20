#pragma once
// The game's sounds, synthesised once on a worker thread and shared afterwards (no sound
// files ship with the game). All are mono 16-bit at 44100 Hz. Each accessor waits for its
// clip when the worker has not made it yet.
#include <memory>

#include "engine/audio/AudioClip.h"

namespace game::art {

// Starts the worker that makes every clip below (the start-up scene calls it, so that the
// clips are ready before the lobby needs them). Later calls do nothing.
void prepareSounds();

// An 8-second loop for the lobby: a soft chord progression (C, Am, F, G) with a plucked
// bass and a quiet bell arpeggio, at 120 beats a minute.
std::shared_ptr<engine::AudioClip> lobbyMusic();
// A 6.4-second driving loop for the race: kick, hats, eighth-note bass and a bell lead
// over Am, F, C, G at 150 beats a minute.
std::shared_ptr<engine::AudioClip> raceMusic();
// A short woody click for buttons.
std::shared_ptr<engine::AudioClip> clickSound();
// A short glassy click: two marbles, or a marble and a wall, meeting hard.
std::shared_ptr<engine::AudioClip> marbleClickSound();
// The start countdown, played once as it begins: three beeps one second apart, then a
// higher, longer "go" beep at 3 s. The race plays it at pitch 1.4 while game time runs
// 1.4 times as fast, so the beeps land on the counted game seconds.
std::shared_ptr<engine::AudioClip> countdownSound();
// The winner's fanfare, 2.2 s: a rising arpeggio and a held chord.
std::shared_ptr<engine::AudioClip> finishJingle();

}  // namespace game::art
