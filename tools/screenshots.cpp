// Renders every screen of the game in a typical moment to PNG files, headless, for looking at
// the art and layout. Run it from a folder that holds content/ (the build folder):
//   SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software ./tools/screenshots OUT_DIR
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/pause_menu.h"
#include "engine/settings.h"
#include "game/boss_screen.h"
#include "game/config.h"
#include "game/maze_screen.h"
#include "game/puzzle_screen.h"
#include "game/title_screen.h"
#include "game/win_screen.h"

namespace {

// The warehouse shown: always the same level, so pictures can be compared.
constexpr std::uint32_t kLevelSeed = 0x0A090807u;

void save(Graphics& graphics, const Screen& screen, const std::string& path,
          const PauseMenu* menu = nullptr) {
    graphics.clear();
    if (menu) {
        Input input;
        input.set_controls(kConfig.controls);
        screen.draw_paused(graphics, menu->view(input, Settings(), false));
    } else {
        screen.draw(graphics);
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, graphics.width(), graphics.height(),
                                                          32, SDL_PIXELFORMAT_RGBA32);
    SDL_RenderReadPixels(graphics.sdl_renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                         surface->pitch);
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    std::printf("%s\n", path.c_str());
}

Input holding(std::initializer_list<Input::Button> held, bool press_a = false) {
    Input input;
    for (auto b : held) {
        input.press(b);
    }
    input.pressed.clear();
    if (press_a) {
        input.press(Input::Button::A);
    }
    return input;
}

// Runs exactly `frames` frames of 16 ms, whatever update returns: a finished screen is not
// replaced or stopped, it just goes on.
void run(Screen& screen, Audio& audio, int frames, const std::function<Input(int)>& input) {
    for (int i = 0; i < frames; ++i) {
        screen.update(input(i), audio, 16);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string usage = std::string("usage: ") + argv[0] + " [output folder]\n";
    const std::string out = argc > 1 ? argv[1] : ".";
    if (out == "--help" || out == "-h") {
        std::fputs(usage.c_str(), stdout);
        return 0;
    }
    // A folder name starting with '-' is taken for a mistyped option.
    if (argc > 2 || out.empty() || out[0] == '-') {
        std::fputs(usage.c_str(), stderr);
        return 2;
    }
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
    {
        Graphics::Config config = kConfig;
        config.vsync = false;
        Graphics graphics(config);
        Audio audio(kConfig);

        TitleScreen title;
        save(graphics, title, out + "/shot-title.png");

        MazeScreen maze(GameState{}, kLevelSeed);
        run(maze, audio, 40, [](int) { return Input(); });
        save(graphics, maze, out + "/shot-maze-intro.png");
        // Through the four intro texts, then a walk up the first corridor.
        for (int text = 0; text < 4; ++text) {
            run(maze, audio, 3, [](int i) { return holding({}, i > 0); });
        }
        run(maze, audio, 150, [](int) { return holding({Input::Button::Up}); });
        save(graphics, maze, out + "/shot-maze.png");
        PauseMenu menu;
        menu.words = kConfig.menu_words;
        menu.open(true);
        menu.chosen = static_cast<int>(PauseMenu::Item::Sound);
        save(graphics, maze, out + "/shot-maze-paused.png", &menu);

        PuzzleScreen puzzle(GameState{42, 5, 600000});
        run(puzzle, audio, 3, [](int i) { return holding({}, i > 0); });
        run(puzzle, audio, 100, [](int) { return Input(); });
        save(graphics, puzzle, out + "/shot-puzzle.png");

        BossScreen boss(GameState{42, 6, 660000});
        run(boss, audio, 9, [](int i) { return holding({}, i % 3 != 0); });
        run(boss, audio, 300, [](int i) {
            return holding({(i / 60) % 2 ? Input::Button::Left : Input::Button::Right},
                           i % 100 == 99);
        });
        save(graphics, boss, out + "/shot-boss.png");

        WinScreen win(GameState{42, 3, 700000});
        run(win, audio, 120, [](int) { return Input(); });
        save(graphics, win, out + "/shot-win.png");
    }
    SDL_Quit();
    return 0;
}
