// The yardstick for the game's cold start: the least an SDL2 program must do to show a
// frame (start video, open a window, create a renderer, clear and present once), with the
// same hints, window flags and renderer request as the desktop host. bench/cold_start.sh
// runs it beside the game. MIRABU_FIRST_FRAME_FILE receives the monotonic clock
// (nanoseconds) after the first present, as the game writes it.
#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

int main(int, char**) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    int w = 540, h = 960;
    if (const char* size = std::getenv("BARE_SDL_SIZE")) std::sscanf(size, "%dx%d", &w, &h);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
    }
    SDL_SetRenderDrawColor(r, 0x3B, 0x2E, 0x7E, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    if (const char* file = std::getenv("MIRABU_FIRST_FRAME_FILE")) {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        if (FILE* f = std::fopen(file, "w")) {
            std::fprintf(f, "%lld\n", ts.tv_sec * 1000000000LL + ts.tv_nsec);
            std::fclose(f);
        }
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
