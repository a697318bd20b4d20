/*
 * Puts a modal picture list over the scene while a gallery request waits without a chooser open,
 * and takes it down when that ends. updateInGamePicker polls for such a request and calls build,
 * which makes the root, panel and Cancel button and then hands over to setUp. That adds the folder
 * line, the Up button and the viewport, and calls openFolder, which makes a new list for each
 * folder shown. File rows and Cancel don't close anything themselves: they answer the request held
 * by galleryPicker(), and onFrame sees that nothing waits and destroys the root.
 */
#include "engine/services/InGamePicker.h"

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/GalleryPicker.h"
#include "engine/services/PictureFiles.h"
#include "engine/services/PictureThumbnails.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ModalLayer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

namespace engine {
namespace {

// The runtime has no game theme; these neutral colours sit well over any screen.
constexpr Color kDim{0.02f, 0.03f, 0.06f, 0.88f};
constexpr Color kPanel{0.13f, 0.15f, 0.24f, 1.0f};
constexpr Color kRow{0.20f, 0.23f, 0.36f, 1.0f};
constexpr Color kText{0.96f, 0.97f, 1.0f, 1.0f};
constexpr Color kDimText{0.69f, 0.72f, 0.85f, 1.0f};
constexpr Color kButton{0.24f, 0.71f, 0.98f, 1.0f};
constexpr Color kButtonText{0.08f, 0.09f, 0.14f, 1.0f};
constexpr Color kFolder{0.98f, 0.76f, 0.30f, 1.0f};
// The row height must stay above kThumb: 170 against 140 leaves 15 above and 15 below the picture,
// which is centred in its row.
constexpr float kRowHeight = 170.0f;
constexpr float kThumb = 140.0f;

// Opening and removal both hinge on this one test, so they can't disagree. A request whose chooser
// is open doesn't count, and a picker already on screen goes away if that flag turns true.
bool waitsForInGameAnswer() {
    auto request = galleryPicker().pendingRequest();
    return request && !request->chooserOpen;
}

GameObject& label(Scene& scene, GameObject& parent, const std::string& name, const std::string& text,
                  float size, Color colour, TextLabel::Align align = TextLabel::Align::centre) {
    GameObject& o = scene.createObject(name, &parent);
    o.addComponent<RectTransform>();
    auto& l = o.addComponent<TextLabel>();
    l.text = text;
    l.fontSize = size;
    l.color = colour;
    l.align = align;
    l.wrap = false;
    return o;
}

GameObject& roundedButton(Scene& scene, GameObject& parent, const char* name, const char* text,
                          float textSize) {
    GameObject& o = scene.createObject(name, &parent);
    o.addComponent<RectTransform>();
    auto& image = o.addComponent<Image>();
    image.tint = kButton;
    image.shape = Image::Shape::rounded;
    image.cornerRadius = 32;
    o.addComponent<Button>();
    rectOf(label(scene, o, "Text", text, textSize, kButtonText))->stretch();
    return o;
}

GameObject& row(Scene& scene, GameObject& list, const std::string& name) {
    GameObject& o = scene.createObject(name, &list);
    o.addComponent<RectTransform>().sizeDelta = {0, kRowHeight};
    auto& image = o.addComponent<Image>();
    image.tint = kRow;
    image.shape = Image::Shape::rounded;
    image.cornerRadius = 24;
    return o;
}

// The row's picture slot on its left and its two lines of text beside it.
Image& rowContent(Scene& scene, GameObject& o, const std::string& title, const std::string& caption,
                  Color slotTint) {
    GameObject& thumb = scene.createObject("thumbnail", &o);
    thumb.addComponent<RectTransform>().place({0.0f, 0.5f}, {kThumb, kThumb}, {16, 0}, {0.0f, 0.5f});
    auto& thumbImage = thumb.addComponent<Image>();
    thumbImage.tint = slotTint;
    thumbImage.shape = Image::Shape::rounded;
    thumbImage.cornerRadius = 16;
    // Keeps the slot out of press hits, so that a press on the picture lands on the row, which
    // holds the Button.
    thumbImage.raycastTarget = false;

    // A margin of 16, the slot of 140 and a gap of 28 start both lines of text at 184, clear of
    // the picture.
    const float textLeft = 16 + kThumb + 28;
    rectOf(label(scene, o, "fileName", title, 44, kText, TextLabel::Align::left))
        ->stretch(textLeft, 22, 36, 72);
    rectOf(label(scene, o, "folderName", caption, 30, kDimText, TextLabel::Align::left))
        ->stretch(textLeft, 92, 36, 18);
    return thumbImage;
}

void build(Scene& scene, const GalleryPicker::PendingRequest& request) {
    Scene::BuildScope scope(scene);
    GameObject& root = scene.createObject(kInGamePickerName);
    root.addComponent<RectTransform>().stretch();
    root.addComponent<Image>().tint = kDim;
    auto& picker = root.addComponent<InGamePicker>();
    // Nothing beneath may be pressed or take Escape while the picker waits; Escape is its
    // Cancel.
    root.addComponent<ModalLayer>().onBack = [] { galleryPicker().answerPending(std::nullopt); };

    GameObject& panel = scene.createObject("galleryPickerPanel", &root);
    panel.addComponent<RectTransform>().stretch(50, 140, 50, 140);
    auto& panelImage = panel.addComponent<Image>();
    panelImage.tint = kPanel;
    panelImage.shape = Image::Shape::rounded;
    panelImage.cornerRadius = 48;

    rectOf(label(scene, panel, "galleryPickerTitle", request.title, 64, kText))
        ->place({0.5f, 0.0f}, {900, 110}, {0, 60});

    GameObject& cancel = roundedButton(scene, panel, kInGamePickerCancelName, "Cancel", 52);
    rectOf(cancel)->place({0.5f, 1.0f}, {420, 140}, {0, -110});
    cancel.getComponent<Button>()->onClick.addListener([] { galleryPicker().answerPending(std::nullopt); });

    // Where the list comes from: the player's own pictures folder first of all.
    const std::filesystem::path pictures = tidyPath(picturesFolder());
    picker.setUp(pictures, browseTop(pictures, homeFolder()), request.mimeFilter);
}

}  // namespace

void updateInGamePicker(Scene& scene) {
    GameObject* shown = nullptr;
    // A root already being destroyed doesn't count, so a request that arrives before its removal
    // completes still gets a picker. A different scene has no such root either, and gets a new
    // picker that starts at the pictures folder again.
    for (GameObject* root : scene.roots())
        if (root->name() == kInGamePickerName && !root->isPendingDestroy()) shown = root;
    if (shown) return;  // its own component removes it once answered
    if (!waitsForInGameAnswer()) return;
    build(scene, *galleryPicker().pendingRequest());
}

// Call this once per picker: a second call would add another folder line, Up button and viewport
// to the same panel.
void InGamePicker::setUp(std::filesystem::path pictures, std::filesystem::path top, std::string mimeFilter) {
    pictures_ = std::move(pictures);
    top_ = std::move(top);
    mimeFilter_ = std::move(mimeFilter);
    // Dereferenced unchecked, so build must have made the panel already, under exactly this name.
    GameObject& panel = *gameObject().findChild("galleryPickerPanel");

    folderLabel_ = &label(scene(), panel, "galleryPickerFolder", "", 36, kDimText);
    rectOf(*folderLabel_)->place({0.5f, 0.0f}, {700, 60}, {90, 125});
    up_ = &roundedButton(scene(), panel, kInGamePickerUpName, "Up", 40);
    rectOf(*up_)->place({0.0f, 0.0f}, {170, 64}, {40, 125}, {0.0f, 0.5f});
    up_->getComponent<Button>()->onClick.addListener([this] { goUp(); });

    viewport_ = &scene().createObject("galleryPickerViewport", &panel);
    // The insets keep the list clear of the title and folder line above and of Cancel below;
    // moving or resizing those means changing these.
    viewport_->addComponent<RectTransform>().stretch(40, 170, 40, 220);
    viewport_->addComponent<Image>().tint = Color{0, 0, 0, 0};
    viewport_->addComponent<ScrollView>();
    // Comes last, since openFolder uses the label, the Up button and the viewport without checking
    // them for null.
    openFolder(pictures_);
}

// The second test matters when the pictures folder is a link. If /home/user/Pictures leads to
// /mnt/photos, top_ is /home/user by name, yet Pictures/trip resolves to /mnt/photos/trip and is
// accepted only through pictures_.
bool InGamePicker::allowed(const std::filesystem::path& folder) const {
    return isWithin(folder, top_) || isWithin(folder, pictures_);
}

bool InGamePicker::openFolder(const std::filesystem::path& requested) {
    // Makes a copy that the rest works on: `requested` may belong to the listener of a row in the
    // old list, which is destroyed further down.
    const std::filesystem::path folder = tidyPath(requested);
    // With an error code passed in, a check that fails counts as "not a folder" instead of
    // throwing.
    std::error_code ec;
    // The pictures folder is where the picker opens even when it does not exist yet.
    if (folder != pictures_ && (!std::filesystem::is_directory(folder, ec) || !allowed(folder))) {
        log::error("Cannot open the folder " + folder.string());
        return false;
    }
    Scene::BuildScope scope(scene());
    // The old list goes with its previews; their decodes finish on their own threads.
    for (GameObject* old : {list_, empty_})
        if (old) {
            // Destruction can be pending for a while, so the old list is hidden first; otherwise
            // it could still show beside the new one.
            old->setActive(false);
            scene().destroy(*old);
        }
    // Set again only when the folder turns out empty. Left as it was, the pointer would be
    // destroyed a second time on the next call; list_ needs no reset because it is replaced below.
    empty_ = nullptr;
    folder_ = folder;
    folderLabel_->getComponent<TextLabel>()->text = folder_.string();
    // With /home/user as the top, Up shows in Pictures and Downloads and is hidden in /home/user
    // itself. The other two tests hide it where no folder lies above.
    up_->setActive(folder_ != top_ && !folder_.parent_path().empty() && folder_ != folder_.root_path());

    GameObject& list = scene().createObject(kInGamePickerListName, viewport_);
    list_ = &list;
    list.addComponent<RectTransform>();
    auto& layout = list.addComponent<LayoutGroup>();
    layout.kind = LayoutGroup::Kind::vertical;
    layout.spacing = {0, 16};
    auto* scroll = viewport_->getComponent<ScrollView>();
    scroll->content = &list;
    // The scroll view outlives the lists, so a position left from the previous folder has to be
    // reset.
    scroll->scrollTo(0);

    auto& thumbnails = list.addComponent<PictureThumbnails>();
    const GalleryPicker::Settings settings = galleryPicker().settings();
    // When set, each frame blocks until the running decodes are done, so the frame a preview
    // appears in doesn't hinge on decoding speed.
    thumbnails.waitEachFrame = settings.waitForThumbnails;
    // The same two bounds as in allowed(), so a folder offered as a row is one that openFolder
    // accepts, unless it changes on disk in between.
    const std::vector<std::filesystem::path> folders =
        listSubfolders(folder_, {top_, pictures_}, settings.candidateLimit);
    for (const std::filesystem::path& sub : folders) folderRow(list, sub);
    // Outside the pictures folder, folders and files are cut at candidateLimit separately: a limit
    // of 100 allows up to 200 rows.
    const std::vector<std::string> files =
        folder_ == pictures_
            ? galleryPicker().listPictureCandidates(mimeFilter_)
            : listImageFiles({folder_}, extensionsForMime(mimeFilter_), settings.candidateLimit);
    // The slot is found by the name rowContent gives it, so the two must match. PictureThumbnails
    // keeps the address of the Image until its preview is done; it sits on the list that holds the
    // rows, so both go together.
    for (const std::string& file : files)
        thumbnails.add(*fileRow(list, file).findChild("thumbnail")->getComponent<Image>(), file);
    if (folders.empty() && files.empty()) {
        // The first time round the folder is usually empty: say where the pictures are
        // looked for and how to get one there.
        const std::string hint =
            folder_ == pictures_
                ? "No pictures yet in " + folder_.string() +
                      ". Copy photos (JPEG, PNG, WebP, GIF, BMP) into that folder and open the picker "
                      "again, or drop a picture file on the window."
                : "No pictures or folders here. Go Up, or drop a picture file on the window.";
        empty_ = &label(scene(), *viewport_, "galleryPickerEmpty", hint, 40, kDimText);
        // label() turns wrapping off, which suits names but not a hint this long.
        empty_->getComponent<TextLabel>()->wrap = true;
        rectOf(*empty_)->stretch(30, 0, 30, 0);
    }
    return true;
}

void InGamePicker::goUp() {
    // A root is its own parent ("/" gives "/"), so the second test ends the climb there even if
    // top_ was never met.
    if (folder_ == top_ || folder_.parent_path() == folder_) return;
    openFolder(folder_.parent_path());
}

GameObject& InGamePicker::folderRow(GameObject& list, const std::filesystem::path& folder) {
    GameObject& o = row(scene(), list, folder.filename().string());
    rowContent(scene(), o, folder.filename().string(), "Folder", kFolder);
    // The path is captured by value because the vector it comes from is gone by the time the row
    // is pressed.
    o.addComponent<Button>().onClick.addListener([this, folder] { openFolder(folder); });
    return o;
}

GameObject& InGamePicker::fileRow(GameObject& list, const std::string& file) {
    const std::filesystem::path path(file);
    GameObject& o = row(scene(), list, path.filename().string());
    o.addComponent<Button>().onClick.addListener([file] { galleryPicker().answerPending(file); });
    // The slot keeps this dark tint until its preview arrives and sets the tint to white. A
    // picture that can't be decoded stays dark but can still be chosen.
    rowContent(scene(), o, path.filename().string(), path.parent_path().string(), kDim);
    return o;
}

void InGamePicker::onFrame() {
    if (!waitsForInGameAnswer()) scene().destroy(gameObject());
}

}  // namespace engine
