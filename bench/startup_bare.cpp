// The floor for the game's start-up: initialise the same SDL subsystems, open a window,
// renderer and mixer with the game's settings, clear and present once, exit.
//   bench/bench_startup_bare          start and present once
//   bench/bench_startup_bare memory   then print VmHWM
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>

#include "bench/peak_memory.h"

int main(int argc, char* argv[]) {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_setenv("SDL_RENDER_DRIVER", "software", 0);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    (void)argv;

    SDL_Init(SDL_INIT_EVERYTHING);
    SDL_Window* window = SDL_CreateWindow("Tarvick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          512, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    Mix_OpenAudio(22050, 0x8010, 2, 1024);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);

    if (argc > 1) {
        print_peak_memory();
    }
    std::fflush(stdout);
    std::_Exit(0);
}
