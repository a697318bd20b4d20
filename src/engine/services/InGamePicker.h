#pragma once
// The in-game picture picker, for where no system file chooser exists (headless runs,
// phones without one, a desktop without zenity or kdialog): while the gallery picker waits
// for an in-game answer, a full-screen list of the candidate pictures lies over the active
// scene. Pressing a file answers the request with it; "Cancel" answers none.
//
// It is made of ordinary UI objects so that it draws, scrolls and is pressed like any
// other screen (and an automation script can click a file by its name). The app calls
// updateInGamePicker once per frame, before input.
#include "engine/core/Component.h"

namespace engine {

class Scene;

inline constexpr const char* kInGamePickerName = "galleryPicker";
inline constexpr const char* kInGamePickerCancelName = "galleryPickerCancel";
inline constexpr const char* kInGamePickerListName = "galleryPickerList";

// Shows the picker in `scene` while a request waits for it, and removes it once the
// request is answered (by the picker, a drop, a script or a new request).
void updateInGamePicker(Scene& scene);

// Sits on the picker's root object; removes the picker once nothing waits for it.
class InGamePicker : public Component {
public:
    void onFrame() override;
};

}  // namespace engine
