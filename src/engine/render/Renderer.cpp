#include "engine/render/Renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/OverlayCanvas.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ShownWalk.h"

namespace engine {

namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool fileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string boldSibling(const std::string& regular) {
    const std::string suffix = ".ttf";
    if (regular.size() <= suffix.size() ||
        regular.compare(regular.size() - suffix.size(), suffix.size(), suffix) != 0)
        return {};
    std::string bold = regular.substr(0, regular.size() - suffix.size()) + "-Bold" + suffix;
    return fileExists(bold) ? bold : std::string();
}

}  // namespace

std::pair<std::string, std::string> findFonts(const std::string& configured) {
    std::string regular;
    if (!configured.empty()) {
        regular = configured;
    } else if (const char* env = std::getenv("MR_FONT"); env && *env) {
        regular = env;
    } else {
        regular = kDefaultFont;
    }
    if (!fileExists(regular)) return {{}, {}};
    return {regular, boldSibling(regular)};
}

Renderer::Renderer(const RendererOptions& options) : options_(options) {}

std::unique_ptr<Renderer> Renderer::create(const RendererOptions& options) {
    auto [regular, bold] = findFonts(options.fontPath);
    if (regular.empty()) {
        log::error("No font found: install fonts-dejavu-core or set MR_FONT to a TrueType font file.");
        return nullptr;
    }
    std::unique_ptr<Renderer> renderer(new Renderer(options));
    renderer->regularFont_ = regular;
    renderer->boldFont_ = bold;
    if (!renderer->open()) return nullptr;
    return renderer;
}

bool Renderer::open() {
    if (options_.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error(std::string("No display: ") + SDL_GetError());
        return false;
    }
    ownsSdl_ = true;
    if (TTF_Init() != 0) {
        log::error(std::string("The font library did not start: ") + TTF_GetError());
        return false;
    }
    ownsTtf_ = true;
    const int w = std::max(1, options_.width), h = std::max(1, options_.height);
    Uint32 flags = options_.headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    window_ = SDL_CreateWindow("Marble Race", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        log::error(std::string("No display: the window could not be opened: ") + SDL_GetError());
        return false;
    }
    if (!options_.headless) {
        Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
        if (options_.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
        renderer_ = SDL_CreateRenderer(window_, -1, rflags);
    }
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        log::error(std::string("No renderer: ") + SDL_GetError());
        return false;
    }
    textures_ = std::make_unique<TextureCache>(renderer_);
    texts_ = std::make_unique<TextCache>(renderer_, regularFont_, boldFont_);
    shapes_ = std::make_unique<ShapeCache>(renderer_);
    roundPictures_ = std::make_unique<RoundPictureCache>(renderer_);
    // The text cache has said why in its one line.
    if (!texts_->fontAvailable()) return false;
    return makeTarget();
}

Renderer::~Renderer() {
    roundPictures_.reset();
    shapes_.reset();
    texts_.reset();
    textures_.reset();
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsTtf_) TTF_Quit();
    if (ownsSdl_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Renderer::makeTarget() {
    int w = 0, h = 0;
    if (options_.headless) {
        w = std::max(1, options_.width), h = std::max(1, options_.height);
    } else if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        SDL_GetWindowSize(window_, &w, &h);
    }
    if (target_ && w == box_.windowWidth && h == box_.windowHeight) return true;
    if (target_) SDL_DestroyTexture(target_);
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target_) {
        log::error(std::string("Could not create the frame target: ") + SDL_GetError());
        return false;
    }
    box_ = Letterbox::fit(w, h, screen::columnShift());
    drewFrame_ = false;
    return true;
}

void Renderer::handleResize() {
    makeTarget();
}

Vec2 Renderer::windowToReference(int x, int y) const {
    int pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &pw, &ph);
    // Mouse positions come in points; the letterbox is in pixels (they differ on
    // high-DPI screens).
    float sx = pw > 0 ? static_cast<float>(box_.windowWidth) / static_cast<float>(pw) : 1.0f;
    float sy = ph > 0 ? static_cast<float>(box_.windowHeight) / static_cast<float>(ph) : 1.0f;
    if (options_.headless) sx = sy = 1.0f;
    return box_.toReference({static_cast<float>(x) * sx, static_cast<float>(y) * sy});
}

void Renderer::addOverlay(ScreenOverlay* overlay) {
    if (!overlay || std::find(overlays_.begin(), overlays_.end(), overlay) != overlays_.end()) return;
    overlays_.push_back(overlay);
    redrawAll_ = true;
}

void Renderer::removeOverlay(ScreenOverlay* overlay) {
    const auto before = overlays_.size();
    std::erase(overlays_, overlay);
    if (overlays_.size() != before) redrawAll_ = true;
}

void Renderer::drawOverlays() {
    OverlayCanvas canvas(*this);
    for (ScreenOverlay* overlay : overlays_) overlay->draw(canvas);
}

void Renderer::drawLayers(Scene& scene) {
    drawWorld(scene);
    drawUi(scene);
    drawOverlays();
    setClip(nullptr);
}

void Renderer::collectShown(Scene& scene) {
    forgetShown();
    objectsWalked_ = 0;
    // One walk of what is shown: each object is looked at once a frame.
    walkShown(scene, [this](GameObject& object) { return collectObject(object); });
    sortWorld();
}

bool Renderer::collectObject(GameObject& object) {
    ++objectsWalked_;
    collectWorld(object);
    if (!collectUi(object)) {
        // Only the world pass has anything to find below; most such subtrees hold nothing for it.
        if (holdsWorld(object))
            walkShownBelow(object, [this](GameObject& below) {
                ++objectsWalked_;
                collectWorld(below);
                return true;
            });
        return false;
    }
    return !collectGrid(object);
}

bool Renderer::collectGrid(GameObject& object) {
    const LayoutGroup* grid = object.getComponent<LayoutGroup>();
    const RectTransform* rt = grid ? rectOf(object) : nullptr;
    if (!rt) return false;
    // The heights of the screen where the grid's children can show.
    Rect clip = rt->clipRect();
    if (rt->clipsChildren) clip = intersect(clip, rt->rect());
    const float top = std::max(clip.y, 0.0f), bottom = std::min(clip.y + clip.h, kReferenceHeight);
    LayoutGroup::IndexRange near;
    if (!grid->rowsNear(rt->rect(), top, bottom, near)) return false;
    // A tile a row or more from there draws nothing itself, and nothing below it when it
    // clips its children: a long list's tiles cost one look each, not a placing each.
    walkGridChildren(
        object, near,
        [this](const GameObject& child) {
            const RectTransform* tile = rectOf(child);
            return tile && tile->clipsChildren && !holdsWorld(child);
        },
        [this](GameObject& child) { return collectObject(child); });
    return true;
}

bool Renderer::holdsWorld(const GameObject& object) {
    // Looked for once a frame, and only in a frame that passes over something.
    if (worldInUiFor_ != &object.scene()) findWorldInUi(object.scene());
    return std::binary_search(worldInUi_.begin(), worldInUi_.end(), &object, std::less<>());
}

void Renderer::forgetShown() {
    cameras_.clear();
    drawables_.clear();
    uiObjects_.clear();
    worldInUi_.clear();
    worldInUiFor_ = nullptr;
}

void Renderer::draw(Scene& scene) {
    if (!options_.headless) makeTarget();
    if (!target_) return;
    // A screen may move the reference column aside for what it lays beside it.
    box_ = Letterbox::fit(box_.windowWidth, box_.windowHeight, screen::columnShift());
    // Drawing shows, hides and removes nothing, so one list serves both passes; it moves
    // nothing either but the scroll content, which each scroll view places before the
    // walk reaches anything below it, so each rectangle is worked out once for both.
    const RectTransform::Memo placed;
    collectShown(scene);
    // First only fingerprint what this frame would draw; the same as the frame on screen
    // means nothing to do. Uploads count too: a picture changed in place keeps its texture.
    frameHash_.reset();
    frameHash_.mix(box_.windowWidth, box_.windowHeight, box_.offsetX, screen::uiBeyondColumn());
    hashing_ = true;
    mesh_.hashInstead = &frameHash_;
    drawLayers(scene);
    hashing_ = false;
    mesh_.hashInstead = nullptr;
    frameHash_.mix(textures_->uploads());
    if (drewFrame_ && !redrawAll_ && frameHash_.value() == shownHash_) {
        ++skippedFrames_;
        textures_->prune();
        roundPictures_->prune();
        forgetShown();
        return;
    }
    shownHash_ = frameHash_.value();
    redrawAll_ = false;

    SDL_SetRenderTarget(renderer_, target_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const Rect content = box_.content();
    const Color background{options_.style.background.r, options_.style.background.g,
                           options_.style.background.b, 1};
    // The bars show only when the window is not 9:16; otherwise one fill covers it all.
    // A screen that draws beside the column has the whole window for its background.
    if ((content.x >= 0.5f || content.y >= 0.5f) && !screen::uiBeyondColumn()) {
        const SDL_Color bars = toSdlColor(options_.style.letterbox);
        SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, 255);
        SDL_RenderClear(renderer_);
        fillRect(content, background);
    } else {
        fillRect({0, 0, static_cast<float>(box_.windowWidth), static_cast<float>(box_.windowHeight)},
                 background);
    }
    drawLayers(scene);
    forgetShown();
    textures_->prune();
    roundPictures_->prune();
    drewFrame_ = true;
    SDL_SetRenderTarget(renderer_, nullptr);
    if (!options_.headless) {
        SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }
}

bool Renderer::screenshot(const std::string& path) {
    if (!drewFrame_) {
        log::error("No frame has been drawn yet: there is nothing to write to " + path);
        return false;
    }
    const int w = box_.windowWidth, h = box_.windowHeight;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        log::error(std::string("Could not make the screenshot: ") + SDL_GetError());
        return false;
    }
    SDL_SetRenderTarget(renderer_, target_);
    const int read =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, surface->pixels, surface->pitch);
    SDL_SetRenderTarget(renderer_, nullptr);
    bool ok = read == 0;
    if (!ok) log::error(std::string("Could not read the frame back: ") + SDL_GetError());
    if (ok && IMG_SavePNG(surface, path.c_str()) != 0) {
        log::error("Could not write the screenshot " + path + ": " + IMG_GetError());
        ok = false;
    }
    SDL_FreeSurface(surface);
    return ok;
}

void Renderer::setClip(const Rect* r) {
    if (hashing_) {
        frameHash_.mix(r != nullptr);
        if (r) frameHash_.mix(*r);
        return;
    }
    if (!r) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Whole pixels that cover the rectangle's inside, so adjacent clips do not overlap.
    const int x0 = static_cast<int>(std::floor(r->x)), y0 = static_cast<int>(std::floor(r->y));
    const int x1 = static_cast<int>(std::ceil(r->x + r->w)), y1 = static_cast<int>(std::ceil(r->y + r->h));
    SDL_Rect clip{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &clip);
}

void Renderer::fillRect(const Rect& r, const Color& c) {
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    if (hashing_) {
        frameHash_.mix('f', r, c);
        return;
    }
    const SDL_Color s = toSdlColor(c);
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    // Opaque fills skip blending: the software renderer blends pixel by pixel otherwise.
    SDL_SetRenderDrawBlendMode(renderer_, s.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_FRect fr{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(renderer_, &fr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Renderer::drawTexture(SDL_Texture* texture, const Rect& dst, const Color& tint, double angle,
                           SDL_RendererFlip flip, bool opaque) {
    if (!texture || dst.w <= 0 || dst.h <= 0) return;
    if (hashing_) {
        frameHash_.mix('t', texture, dst, tint, angle, flip);
        return;
    }
    const SDL_Color s = toSdlColor(tint);
    SDL_SetTextureColorMod(texture, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(texture, s.a);
    SDL_FRect fr{dst.x, dst.y, dst.w, dst.h};
    // An unturned copy takes the plain path: the software renderer's turning one works
    // through a surface of its own for each copy.
    // An opaque picture at an opaque tint needs no blending (the fast copy).
    const bool plain = opaque && s.a == 255;
    if (plain) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    if (angle == 0 && flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(renderer_, texture, nullptr, &fr);
    else
        SDL_RenderCopyExF(renderer_, texture, nullptr, &fr, angle, nullptr, flip);
    if (plain) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

void Renderer::drawText(const std::string& text, float pixelSize, bool bold, const Color& color,
                        const Rect& box, int align, bool wrap, bool fit) {
    if (text.empty() || color.a <= 0) return;
    if (hashing_) {
        frameHash_.mix('s', text, pixelSize, bold, color, box, align, wrap, fit);
        return;
    }
    const int size = std::max(1, static_cast<int>(std::lround(pixelSize)));
    const int ttfAlign = align < 0   ? TTF_WRAPPED_ALIGN_LEFT
                         : align > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                     : TTF_WRAPPED_ALIGN_CENTER;
    const int wrapWidth = wrap ? std::max(1, static_cast<int>(box.w)) : 0;
    // The text comes in its colour: copied unmodulated, it takes the software renderer's
    // fast blended copy (see TextCache).
    TextTexture t = texts_->get(text, size, bold, wrapWidth, ttfAlign, toSdlColor(color));
    if (!t.texture) return;
    float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
    if (fit && !wrap && w > box.w && box.w > 0) {
        const float k = box.w / w;
        w *= k, h *= k;
    }
    float x = align < 0 ? box.x : align > 0 ? box.x + box.w - w : box.x + (box.w - w) * 0.5f;
    float y = box.y + (box.h - h) * 0.5f;
    drawTexture(t.texture, {std::round(x), std::round(y), w, h}, Color{1, 1, 1, 1});
}

void Renderer::drawShape(ShapeKind kind, const Rect& r, const Color& tint, float radius) {
    if (tint.a <= 0.0f) return;
    if (hashing_) {
        frameHash_.mix('k', kind, r, tint, radius);
        return;
    }
    const long x0 = std::lround(r.x), y0 = std::lround(r.y);
    const int w = static_cast<int>(std::lround(r.x + r.w) - x0),
              h = static_cast<int>(std::lround(r.y + r.h) - y0);
    // The texture comes in the tint's colour: copied unmodulated, it takes the software
    // renderer's fast blended copy (see ShapeCache).
    SDL_Texture* texture = shapes_->get(kind, w, h, radius, tint.toColor32());
    if (!texture) return;
    drawTexture(
        texture,
        {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(w), static_cast<float>(h)},
        Color{1, 1, 1, 1});
}

void Renderer::drawDisc(Vec2 centre, float radius, const Color& tint, ShapeKind kind) {
    // A whole number of pixels across, centred on the nearest pixel corner or centre,
    // so one texture serves every position.
    const int d = std::max(1, static_cast<int>(std::lround(radius * 2)));
    const float x0 = std::round(centre.x - static_cast<float>(d) * 0.5f);
    const float y0 = std::round(centre.y - static_cast<float>(d) * 0.5f);
    drawShape(kind, {x0, y0, static_cast<float>(d), static_cast<float>(d)}, tint);
}

void Renderer::drawRoundPicture(const std::shared_ptr<Picture>& picture, Vec2 centre, float radius,
                                const Color& tint, float turn) {
    if (!picture || radius <= 0 || tint.a <= 0) return;
    // Placed as drawDisc places its discs, with the fading pixel either side.
    const int d = std::max(1, static_cast<int>(std::lround(radius * 2)));
    const float x0 = std::round(centre.x - static_cast<float>(d) * 0.5f) - 1.0f;
    const float y0 = std::round(centre.y - static_cast<float>(d) * 0.5f) - 1.0f;
    const Rect dst{x0, y0, static_cast<float>(d + 2), static_cast<float>(d + 2)};
    if (hashing_) {
        frameHash_.mix('r', picture.get(), picture->version(), dst, tint, turn);
        return;
    }
    // A turned picture is the same disc turned about its centre; the renderer turns
    // clockwise on screen, in degrees.
    drawTexture(roundPictures_->get(picture, d, tint.toColor32()), dst, Color{1, 1, 1, 1},
                -static_cast<double>(turn) * 180.0 / std::numbers::pi);
}

void Renderer::drawGlossyDisc(Vec2 centre, float radius, const Color& color,
                              const std::shared_ptr<Picture>& picture, float turn, float gloss) {
    if (radius <= 0) return;
    // The soft shadow falls a little below the ball and is wider than it.
    drawDisc({centre.x, centre.y + radius * 0.16f}, radius * 1.22f, Color{1, 1, 1, color.a},
             ShapeKind::shadow);
    // One copy of the photo made round (see RoundPictureCache), not a disc mesh: a rolling
    // ball's 69 textured triangles cost the software renderer more than the rest of it.
    if (picture && !picture->empty()) {
        drawRoundPicture(picture, centre, radius, color, turn);
    } else {
        drawDisc(centre, radius, color);
    }
    drawDisc(centre, radius, Color{1, 1, 1, color.a * std::clamp(gloss, 0.0f, 1.0f)}, ShapeKind::gloss);
}

}  // namespace engine
