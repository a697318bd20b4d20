#include "engine/render/Renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool fileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string boldSibling(const std::string& regular) {
    const std::string suffix = ".ttf";
    if (regular.size() <= suffix.size() || regular.compare(regular.size() - suffix.size(), suffix.size(), suffix) != 0)
        return {};
    std::string bold = regular.substr(0, regular.size() - suffix.size()) + "-Bold" + suffix;
    return fileExists(bold) ? bold : std::string();
}

float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A small RGBA texture filled by `shade(u, v)` (u, v from -1 to 1 across the square).
template <class Shade>
SDL_Texture* makeShadedTexture(SDL_Renderer* renderer, int side, Shade shade) {
    std::vector<Uint8> pixels(static_cast<std::size_t>(side * side * 4));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(side) * 2.0f - 1.0f;
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(side) * 2.0f - 1.0f;
            Color32 c = shade(u, v).toColor32();
            Uint8* p = &pixels[static_cast<std::size_t>((y * side + x) * 4)];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, side, side);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, pixels.data(), side * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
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
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        log::error(std::string("No renderer: ") + SDL_GetError());
        return false;
    }
    textures_ = std::make_unique<TextureCache>(renderer_);
    texts_ = std::make_unique<TextCache>(renderer_, regularFont_, boldFont_);
    if (!texts_->fontAvailable()) {
        log::error("The font " + regularFont_ + " could not be opened.");
        return false;
    }
    return makeTarget();
}

Renderer::~Renderer() {
    texts_.reset();
    textures_.reset();
    if (gloss_) SDL_DestroyTexture(gloss_);
    if (shadow_) SDL_DestroyTexture(shadow_);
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
    box_ = Letterbox::fit(w, h);
    drewFrame_ = false;
    return true;
}

void Renderer::handleResize() { makeTarget(); }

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

void Renderer::draw(Scene& scene) {
    if (!options_.headless) makeTarget();
    if (!target_) return;
    SDL_SetRenderTarget(renderer_, target_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const SDL_Color bars = toSdlColor(options_.style.letterbox);
    SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, 255);
    SDL_RenderClear(renderer_);
    fillRect(box_.content(), Color{options_.style.background.r, options_.style.background.g,
                                   options_.style.background.b, 1.0f});
    drawWorld(scene);
    drawUi(scene);
    drawAdOverlay();
    setClip(nullptr);
    textures_->prune();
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
    const int read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, surface->pixels, surface->pitch);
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
    const SDL_Color s = toSdlColor(c);
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    SDL_FRect fr{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(renderer_, &fr);
}

void Renderer::drawTexture(SDL_Texture* texture, const Rect& dst, const Color& tint, double angle,
                           SDL_RendererFlip flip) {
    if (!texture || dst.w <= 0 || dst.h <= 0) return;
    const SDL_Color s = toSdlColor(tint);
    SDL_SetTextureColorMod(texture, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(texture, s.a);
    SDL_FRect fr{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderCopyExF(renderer_, texture, nullptr, &fr, angle, nullptr, flip);
}

void Renderer::drawText(const std::string& text, float pixelSize, bool bold, const Color& color, const Rect& box,
                        int align, bool wrap, bool fit) {
    if (text.empty() || color.a <= 0) return;
    const int size = std::max(1, static_cast<int>(std::lround(pixelSize)));
    const int ttfAlign = align < 0 ? TTF_WRAPPED_ALIGN_LEFT : align > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                                                        : TTF_WRAPPED_ALIGN_CENTER;
    const int wrapWidth = wrap ? std::max(1, static_cast<int>(box.w)) : 0;
    TextTexture t = texts_->get(text, size, bold, wrapWidth, ttfAlign);
    if (!t.texture) return;
    float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
    if (fit && !wrap && w > box.w && box.w > 0) {
        const float k = box.w / w;
        w *= k, h *= k;
    }
    float x = align < 0 ? box.x : align > 0 ? box.x + box.w - w : box.x + (box.w - w) * 0.5f;
    float y = box.y + (box.h - h) * 0.5f;
    drawTexture(t.texture, {std::round(x), std::round(y), w, h}, color);
}

SDL_Texture* Renderer::glossTexture() {
    if (!gloss_)
        gloss_ = makeShadedTexture(renderer_, 256, [](float u, float v) {
            const float r = std::sqrt(u * u + v * v);
            const float inside = 1.0f - smoothstep(0.985f, 1.0f, r);
            // A broad soft highlight up and to the left, a small bright spot in it, and
            // shading that deepens towards the lower right rim: light from the top left.
            const float du = u + 0.36f, dv = v + 0.40f;
            const float broad = std::exp(-(du * du + dv * dv) / 0.22f) * 0.55f;
            const float su = u + 0.30f, sv = v + 0.36f;
            const float spot = std::exp(-(su * su + sv * sv) / 0.012f) * 0.85f;
            const float light = std::min(1.0f, broad + spot);
            const float ru = u - 0.25f, rv = v - 0.30f;
            const float dark = smoothstep(0.55f, 1.25f, std::sqrt(ru * ru + rv * rv)) * 0.55f +
                               smoothstep(0.80f, 1.0f, r) * 0.20f;
            // Premixed over each other: white over black by their strengths.
            const float a = std::clamp(light + dark * (1.0f - light), 0.0f, 1.0f) * inside;
            const float white = a > 0 ? light / std::max(1e-4f, light + dark * (1.0f - light)) : 0.0f;
            return Color{white, white, white, a};
        });
    return gloss_;
}

SDL_Texture* Renderer::shadowTexture() {
    if (!shadow_)
        shadow_ = makeShadedTexture(renderer_, 128, [](float u, float v) {
            const float r = std::sqrt(u * u + v * v);
            return Color{0, 0, 0, (1.0f - smoothstep(0.55f, 1.0f, r)) * 0.5f};
        });
    return shadow_;
}

void Renderer::drawGlossyDisc(Vec2 centre, float radius, const Color& color, SDL_Texture* picture) {
    if (radius <= 0) return;
    // The soft shadow falls a little below the ball and is wider than it.
    const float s = radius * 1.22f;
    drawTexture(shadowTexture(), {centre.x - s, centre.y - s + radius * 0.16f, 2 * s, 2 * s},
                Color{1, 1, 1, color.a});
    if (picture) {
        appendTexturedDisc(mesh_, centre, radius, color);
        SDL_SetTextureColorMod(picture, 255, 255, 255);
        SDL_SetTextureAlphaMod(picture, 255);
        mesh_.flush(renderer_, picture);
    } else {
        appendCircle(mesh_, centre, radius, color);
        mesh_.flush(renderer_);
    }
    drawTexture(glossTexture(), {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius},
                Color{1, 1, 1, color.a});
}

}  // namespace engine
