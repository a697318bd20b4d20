#include "engine/services/InGamePicker.h"

#include <filesystem>

#include "engine/core/Scene.h"
#include "engine/services/GalleryPicker.h"
#include "engine/services/PictureFiles.h"
#include "engine/services/PictureThumbnails.h"
#include "engine/ui/LayoutGroup.h"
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
constexpr float kRowHeight = 170.0f;
constexpr float kThumb = 140.0f;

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

void build(Scene& scene, const GalleryPicker::PendingRequest& request) {
    Scene::BuildScope scope(scene);
    GameObject& root = scene.createObject(kInGamePickerName);
    root.addComponent<RectTransform>().stretch();
    root.addComponent<Image>().tint = kDim;
    root.addComponent<InGamePicker>();

    GameObject& panel = scene.createObject("galleryPickerPanel", &root);
    panel.addComponent<RectTransform>().stretch(50, 140, 50, 140);
    auto& panelImage = panel.addComponent<Image>();
    panelImage.tint = kPanel;
    panelImage.shape = Image::Shape::rounded;
    panelImage.cornerRadius = 48;

    rectOf(label(scene, panel, "galleryPickerTitle", request.title, 64, kText))
        ->place({0.5f, 0.0f}, {900, 110}, {0, 60});
    // Where the list comes from: the player's own pictures folder first of all.
    const std::filesystem::path pictures = picturesFolder();
    rectOf(label(scene, panel, "galleryPickerFolder", pictures.string(), 36, kDimText))
        ->place({0.5f, 0.0f}, {900, 60}, {0, 125});

    GameObject& viewport = scene.createObject("galleryPickerViewport", &panel);
    viewport.addComponent<RectTransform>().stretch(40, 170, 40, 220);
    viewport.addComponent<Image>().tint = Color{0, 0, 0, 0};
    GameObject& list = scene.createObject(kInGamePickerListName, &viewport);
    list.addComponent<RectTransform>();
    auto& layout = list.addComponent<LayoutGroup>();
    layout.kind = LayoutGroup::Kind::vertical;
    layout.spacing = {0, 16};
    auto& scroll = viewport.addComponent<ScrollView>();
    scroll.content = &list;

    auto& thumbnails = root.addComponent<PictureThumbnails>();
    thumbnails.waitEachFrame = galleryPicker().settings().waitForThumbnails;
    std::vector<std::string> files = galleryPicker().listPictureCandidates(request.mimeFilter);
    for (const std::string& file : files) {
        std::filesystem::path path(file);
        GameObject& row = scene.createObject(path.filename().string(), &list);
        row.addComponent<RectTransform>().sizeDelta = {0, kRowHeight};
        auto& image = row.addComponent<Image>();
        image.tint = kRow;
        image.shape = Image::Shape::rounded;
        image.cornerRadius = 24;
        row.addComponent<Button>().onClick.addListener([file] { galleryPicker().answerPending(file); });

        GameObject& thumb = scene.createObject("thumbnail", &row);
        thumb.addComponent<RectTransform>().place({0.0f, 0.5f}, {kThumb, kThumb}, {16, 0}, {0.0f, 0.5f});
        auto& thumbImage = thumb.addComponent<Image>();
        thumbImage.tint = kDim;
        thumbImage.shape = Image::Shape::rounded;
        thumbImage.cornerRadius = 16;
        thumbImage.raycastTarget = false;
        thumbnails.add(thumbImage, file);

        const float textLeft = 16 + kThumb + 28;
        GameObject& name =
            label(scene, row, "fileName", path.filename().string(), 44, kText, TextLabel::Align::left);
        rectOf(name)->stretch(textLeft, 22, 36, 72);
        GameObject& folder = label(scene, row, "folderName", path.parent_path().string(), 30, kDimText,
                                   TextLabel::Align::left);
        rectOf(folder)->stretch(textLeft, 92, 36, 18);
    }
    if (files.empty())
        rectOf(label(scene, viewport, "galleryPickerEmpty", "No pictures found in your Pictures folder", 40,
                     kDimText))
            ->stretch();

    GameObject& cancel = scene.createObject(kInGamePickerCancelName, &panel);
    cancel.addComponent<RectTransform>().place({0.5f, 1.0f}, {420, 140}, {0, -110});
    auto& cancelImage = cancel.addComponent<Image>();
    cancelImage.tint = kButton;
    cancelImage.shape = Image::Shape::rounded;
    cancelImage.cornerRadius = 32;
    cancel.addComponent<Button>().onClick.addListener([] { galleryPicker().answerPending(std::nullopt); });
    rectOf(label(scene, cancel, "Text", "Cancel", 52, Color{0.08f, 0.09f, 0.14f, 1}))->stretch();
}

}  // namespace

void updateInGamePicker(Scene& scene) {
    GameObject* shown = nullptr;
    for (GameObject* root : scene.roots())
        if (root->name() == kInGamePickerName && !root->isPendingDestroy()) shown = root;
    if (shown) return;  // its own component removes it once answered
    if (!waitsForInGameAnswer()) return;
    build(scene, *galleryPicker().pendingRequest());
}

void InGamePicker::onFrame() {
    if (!waitsForInGameAnswer()) scene().destroy(gameObject());
}

}  // namespace engine
