#pragma once
// The in-game picture picker, for where no system file chooser exists (headless runs,
// phones without one, a desktop without zenity or kdialog): while the gallery picker waits
// for an in-game answer, a full-screen list of the candidate pictures lies over the active
// scene. It opens in the pictures folder and lists its subfolders, then its pictures:
// pressing a folder opens it, "Up" goes back to the folder above (never above the home
// folder, or the pictures folder itself when that lies outside home), pressing a file
// answers the request with it; "Cancel" answers none, and so does Escape. While it shows
// it holds the input (a ModalLayer): nothing beneath it is pressed or sees Escape.
//
// It is made of ordinary UI objects so that it draws, scrolls and is pressed like any
// other screen (and an automation script can click a file by its name). The app calls
// updateInGamePicker once per frame, before input.
#include <filesystem>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class Scene;

inline constexpr const char* kInGamePickerName = "galleryPicker";
inline constexpr const char* kInGamePickerCancelName = "galleryPickerCancel";
inline constexpr const char* kInGamePickerListName = "galleryPickerList";
inline constexpr const char* kInGamePickerUpName = "galleryPickerUp";

// Shows the picker in `scene` while a request waits for it, and removes it once the
// request is answered (by the picker, a drop, a script or a new request).
void updateInGamePicker(Scene& scene);

class GameObject;

// Sits on the picker's root object: shows one folder at a time, and removes the picker
// once nothing waits for it.
class InGamePicker : public Component {
public:
    // Where the picker opens and how far up it may go (see browseTop); `mimeFilter` picks
    // the files listed. Shows the pictures folder.
    void setUp(std::filesystem::path pictures, std::filesystem::path top, std::string mimeFilter);
    // Shows `folder`: its subfolders, then its pictures (the pictures folder also lists
    // GalleryPicker::Settings::extraFolder's). A folder that is gone, unreadable or outside
    // the home and pictures folders is refused with one line and the view stays. The
    // previews of the view left are dropped without waiting for their decodes.
    bool openFolder(const std::filesystem::path& folder);
    // The folder above the one shown; nothing at the top.
    void goUp();
    const std::filesystem::path& folder() const { return folder_; }

    void onFrame() override;

private:
    bool allowed(const std::filesystem::path& folder) const;
    GameObject& folderRow(GameObject& list, const std::filesystem::path& folder);
    GameObject& fileRow(GameObject& list, const std::string& file);

    std::filesystem::path pictures_, top_, folder_;
    std::string mimeFilter_;
    GameObject* viewport_ = nullptr;
    GameObject* list_ = nullptr;
    GameObject* empty_ = nullptr;
    GameObject* folderLabel_ = nullptr;
    GameObject* up_ = nullptr;
};

}  // namespace engine
