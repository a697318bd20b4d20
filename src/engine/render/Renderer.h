#pragma once
// Draws the active scene into the window with SDL2: the world (cameras, sprites, shapes,
// world text, by sorting order), then the UI in hierarchy order, then its screen overlays
// above everything (ScreenOverlay). The 1080 x 1920 reference screen is letterboxed into the
// window at its pixel size (sharp on high-DPI screens).
//
// Frames are drawn into an offscreen target of the window's pixel size and then shown,
// so the last frame can always be read back for a screenshot. Headless, the window is
// one of SDL's dummy video driver and the software renderer draws the same frames.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/FrameHash.h"
#include "engine/render/Geometry.h"
#include "engine/render/Letterbox.h"
#include "engine/render/RenderStyle.h"
#include "engine/render/RoundPictureCache.h"
#include "engine/render/ShapeCache.h"

namespace engine {

class Scene;
class GameObject;
class TextureCache;
class TextCache;
class Camera;
class WorldDrawable;
class RectTransform;
class ScreenOverlay;
struct Sprite;

struct RendererOptions {
    int width = 540, height = 960;  // window size in points (headless: pixels)
    bool headless = false;
    // The regular font file; empty: $MR_FONT, else DejaVu Sans in its Debian place. The
    // bold face is the file with "-Bold" before ".ttf" when it exists.
    std::string fontPath;
    // Accelerated renderers wait for the display's refresh when presenting.
    bool vsync = true;
    RenderStyle style;
};

class Renderer {
public:
    // Opens the window (or the headless target) and the font. Null, with one error line,
    // when there is no display, no renderer or no font.
    static std::unique_ptr<Renderer> create(const RendererOptions& options);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame of `scene` and shows it. A frame that would put exactly the same
    // pixels on screen as the one shown last is not drawn again (an unchanged screen costs
    // a walk over the scene, not a software fill of every pixel).
    void draw(Scene& scene);
    // The next draw draws and shows in full even when nothing changed (the window was
    // uncovered, say).
    void invalidate() { redrawAll_ = true; }
    // Frames that draw() found unchanged and did not draw.
    std::uint64_t skippedFrames() const { return skippedFrames_; }
    // The objects the last draw looked at: the shown ones, less those below a clipping UI
    // object cut away (but for the world objects such a subtree holds).
    std::size_t objectsWalked() const { return objectsWalked_; }
    // Draws `overlay` above every scene from the next frame on, after the overlays added
    // before it. The overlay must outlive the renderer or be removed first.
    void addOverlay(ScreenOverlay* overlay);
    void removeOverlay(ScreenOverlay* overlay);
    // Writes the last drawn frame as PNG, at the window's pixel size. False (with one
    // error line) when it cannot be read or written.
    bool screenshot(const std::string& path);

    // The height on screen, in window pixels, of the text the object shows as the next
    // draw would draw it: a UI label's font size (less when one line is shrunk to fit its
    // box), an input field's, or a world text's size through the scene's first camera.
    // Nothing for an object that holds no text (or a world text with no camera).
    std::optional<float> textScreenPx(const GameObject& object);

    // A window position (points, as mouse events give it) in reference pixels.
    Vec2 windowToReference(int x, int y) const;
    // Follows a change of the window's size (call on SDL_WINDOWEVENT_SIZE_CHANGED).
    void handleResize();

    SDL_Window* window() { return window_; }
    SDL_Renderer* sdlRenderer() { return renderer_; }
    const Letterbox& letterbox() const { return box_; }
    // The window's size in pixels (the screenshot's size).
    int pixelWidth() const { return box_.windowWidth; }
    int pixelHeight() const { return box_.windowHeight; }
    bool headless() const { return options_.headless; }
    const std::string& fontPath() const { return regularFont_; }
    RenderStyle& style() { return options_.style; }
    TextureCache& textures() { return *textures_; }
    TextCache& texts() { return *texts_; }
    ShapeCache& shapes() { return *shapes_; }

private:
    // Overlays draw through the canvas, with the helpers below.
    friend class OverlayCanvas;

    explicit Renderer(const RendererOptions& options);
    bool open();
    bool makeTarget();
    // The frame's draw calls: the world, the UI, the overlays.
    void drawLayers(Scene& scene);
    // One walk of what the scene shows, for both passes. A UI object that clips its
    // children and whose rectangle does not meet its clip (a tile scrolled out of its
    // list) has nothing of its subtree drawn, so the walk does not go below it; the world
    // objects such a subtree holds are still collected (see worldInUi_).
    void collectShown(Scene& scene);
    // Whether the walk goes on into the object's children.
    bool collectObject(GameObject& object);
    // When the object is a grid that can tell which of its tiles lie far from where its
    // children can show, walks its children itself, passing over those far tiles that
    // clip their children: true then.
    bool collectGrid(GameObject& object);
    bool holdsWorld(const GameObject& object);
    void forgetShown();

    // World pass (RendererWorld.cpp).
    void drawWorld(Scene& scene);
    // Adds the object's enabled cameras and world drawables to the frame's lists.
    void collectWorld(GameObject& object);
    // Fills worldInUi_ for `scene` (worldInUiFor_).
    void findWorldInUi(const Scene& scene);
    void sortWorld();  // by sorting order; equal orders keep hierarchy order
    void drawWorldFor(const Camera& camera, const std::vector<WorldDrawable*>& drawables);
    // UI pass (RendererUi.cpp).
    void drawUi(Scene& scene);
    struct UiEntry {
        GameObject* object;
        Rect clip;  // window pixels, inside the letterbox's content
        Rect rect;  // window pixels
    };
    // Where the object draws, clipped by its clipping ancestors; false when that clipping
    // leaves nothing of it to draw.
    bool placeUi(const RectTransform& rt, UiEntry& entry) const;
    void drawUiObject(const UiEntry& entry);
    // Lays out the object's scroll content and adds the object to the frame's UI objects
    // when something of it shows. False when the object clips its children and its
    // rectangle does not meet its own clip: nothing below it can show.
    bool collectUi(GameObject& object);
    void drawImage(GameObject& object, const Rect& r);
    void drawLabel(GameObject& object, const Rect& r);
    void drawSlider(GameObject& object, const Rect& r);
    void drawInputField(GameObject& object, const Rect& r);
    void drawOverlays();

    // Shared drawing helpers, in window pixels.
    void fillRect(const Rect& r, const Color& c);
    void drawTexture(SDL_Texture* texture, const Rect& dst, const Color& tint, double angle = 0,
                     SDL_RendererFlip flip = SDL_FLIP_NONE, bool opaque = false);
    // A text in `box` (window pixels), aligned -1 left, 0 centre, 1 right, vertically
    // centred; shrunk to fit a box narrower than the text when `fit` is set.
    void drawText(const std::string& text, float pixelSize, bool bold, const Color& color, const Rect& box,
                  int align, bool wrap, bool fit = true);
    // A cached shape texture over `r` snapped to whole pixels (drawn unscaled).
    void drawShape(ShapeKind kind, const Rect& r, const Color& tint, float radius = 0);
    void drawDisc(Vec2 centre, float radius, const Color& tint, ShapeKind kind = ShapeKind::disc);
    // `picture` shown round (RoundPictureCache), placed as drawDisc places a disc;
    // `turn` turns it counter-clockwise on screen by that many radians.
    void drawRoundPicture(const std::shared_ptr<Picture>& picture, Vec2 centre, float radius,
                          const Color& tint, float turn = 0.0f);
    // A ball: soft shadow, the colour (or the picture turned by `turn` radians, tinted),
    // then light and shade over it.
    void drawGlossyDisc(Vec2 centre, float radius, const Color& color,
                        const std::shared_ptr<Picture>& picture, float turn = 0.0f, float gloss = 1.0f);
    void setClip(const Rect* r);

    RendererOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<TextCache> texts_;
    std::unique_ptr<ShapeCache> shapes_;
    std::unique_ptr<RoundPictureCache> roundPictures_;
    std::string regularFont_, boldFont_;
    Letterbox box_;
    Mesh mesh_;
    std::vector<ScreenOverlay*> overlays_;
    // What the scene being drawn shows, collected once per frame for both of its passes
    // (drawing shows, hides and removes nothing): its enabled cameras and world drawables
    // and its UI objects, in hierarchy order. Emptied at the end of the draw: objects go
    // at the end of the frame.
    std::vector<const Camera*> cameras_;
    std::vector<WorldDrawable*> drawables_;
    // Only those that draw something, each with where it draws.
    std::vector<UiEntry> uiObjects_;
    // The UI objects of the scene being drawn that hold a camera or a world drawable,
    // themselves or below them (none in most scenes), sorted: the walk still looks at
    // these and below them for the world pass when their UI is cut away.
    std::vector<const GameObject*> worldInUi_;
    const Scene* worldInUiFor_ = nullptr;  // null: not looked for in this frame yet
    bool drewFrame_ = false;
    // While set, the draw helpers only mix what they would draw into frameHash_.
    bool hashing_ = false;
    FrameHash frameHash_;
    std::uint64_t shownHash_ = 0;
    bool redrawAll_ = true;
    std::uint64_t skippedFrames_ = 0;
    std::size_t objectsWalked_ = 0;
    bool ownsSdl_ = false;
    bool ownsTtf_ = false;
};

// The regular and bold font files: `configured` when set, else $MR_FONT, else DejaVu
// Sans. The regular path is empty when no candidate exists.
std::pair<std::string, std::string> findFonts(const std::string& configured);

}  // namespace engine
