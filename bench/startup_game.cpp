// The game's start-up up to its first presented frame, then an immediate exit: the same steps
// as the program's own entry point (the game object, the window, renderer and mixer, the title
// screen, one frame), without the frame loop. Run from the build folder so content/ resolves.
//   bench/bench_startup_game          start and present once
//   bench/bench_startup_game memory   then load every image and sample, play the warehouse
//                                     for a few frames (its layers: the map's picture and the
//                                     dialog's text) and print VmHWM
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "bench/peak_memory.h"
#include "engine/game.h"
#include "game/config.h"
#include "game/maze_screen.h"
#include "game/title_screen.h"

namespace {

const char* const kImages[] = {
    "title.png",         "text.png",           "box.png",
    "maze_tiles.png",    "maze_chars.png",     "puzzle-background.png",
    "puzzle-lights.png", "puzzle-digits.png",  "puzzle-strikes.png",
    "bars.png",          "coins.png",          "bottle.png",
    "unionman.png",      "ruduz-face.png",     "ruduz-shine.png",
    "ruduz-eyes.png",    "ruduz-eyebrows.png", "ruduz-mouth.png",
    "rocket.png",        "fire.png",
};

const char* const kSamples[] = {
    "join.wav",   "alert.wav",  "simon1.wav",     "simon2.wav",       "simon3.wav",
    "simon4.wav", "buzzer.wav", "simon-loss.wav", "simon-winner.wav", "oof.wav",
    "nose.wav",   "coin.wav",   "laugh.wav",      "lasers.wav",       "rocket.wav",
};

}  // namespace

int main(int argc, char* argv[]) {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_setenv("SDL_RENDER_DRIVER", "software", 0);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    (void)argv;

    Game::Config config = kConfig;
    config.vsync = false;
    // Never destroyed: the measurement ends with the first frame, and so does the process.
    Game* game = new Game(config);
    game->start(new TitleScreen());
    game->step();

    if (argc > 1) {
        int missing = 0;
        for (const char* image : kImages) {
            missing += game->graphics->load_image(image) ? 0 : 1;
        }
        for (const char* sample : kSamples) {
            missing += game->audio->load_chunk(sample) ? 0 : 1;
        }
        // The warehouse keeps its map and its dialog's text in layers: a few frames of the
        // level, with an intro text typed, make both.
        game->set_screen(new MazeScreen(GameState{}));
        for (int frame = 1; frame <= 10; ++frame) {
            game->step(game->last_ticks + 16);
        }
        std::printf("missing: %d, layers: %zu\n", missing, game->graphics->layers.size());
        print_peak_memory();
    }
    std::fflush(stdout);
    std::_Exit(0);
}
