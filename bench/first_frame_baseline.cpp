// The bare baseline of the game's first frame: the least any SDL2 game with text can do
// before its first frame shows. It opens the same window as the game (size, flags, the
// accelerated renderer with the software fallback), starts SDL2_ttf and opens the same
// font, clears and presents once, and prints the milliseconds since its statics were set
// up, as the game logs "First frame shown after N ms". bench/first_frame.sh compares both.
#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
const auto processStart = std::chrono::steady_clock::now();
}

int main() {
    const char* font = std::getenv("MR_FONT");
    if (!font) font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || TTF_Init() != 0) return 1;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Window* window = SDL_CreateWindow("Marble Race", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540,
                                          960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    TTF_Font* ttf = TTF_OpenFont(font, 48);
    if (!renderer || !ttf) return 1;
    SDL_SetRenderDrawColor(renderer, 18, 22, 42, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart).count();
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const double cpuMs = static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6;
    std::printf("First frame shown after %.3f ms (processor time %.3f ms)\n", ms, cpuMs);
    TTF_CloseFont(ttf);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
