#pragma once
// Every key under which the game keeps something in the preferences store, in one place,
// so that a new key cannot silently reuse an old one.
namespace game {

// The marble collection, a marble document.
inline constexpr const char* kMarblesKey = "marbles";
// The race roster, a marble document.
inline constexpr const char* kRacingMarblesKey = "racingMarbles";
// Suffix of the key under which text that is not a marble document is kept.
inline constexpr const char* kUnreadableSuffix = ".unreadable";
// The favourite marble's name.
inline constexpr const char* kLikedMarbleKey = "LikedMarble";
// The music and sound-effect volumes, floats 0..1.
inline constexpr const char* kMusicVolumeKey = "MusicVolume";
inline constexpr const char* kSfxVolumeKey = "SfxVolume";
// The course the next race runs on: a course name (see CourseCatalog).
inline constexpr const char* kSelectedCourseKey = "SelectedCourse";

}  // namespace game
