// Plays a script of key presses and frames through the real game, headless, with every seed
// fixed and a fixed frame time, and writes the frames asked for. The browser tests run the same
// script in the page and compare its pictures with these.
//   SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
//   ./tools/frame_script SEED FRAME_MS OUT_DIR ACTION...
// Run it from a folder that holds content/ (the build folder). Actions:
//   frames:N    run N frames
//   down:KEY    press a key (SDL's scancode name: Space, Up, Down, Left, Right, Return, ...)
//   up:KEY      release it
//   leave       the window loses the keyboard focus, as when the player turns to another one
//   shot:NAME   write the last drawn frame to OUT_DIR/NAME.rgba (512 x 480 RGBA bytes) and
//               OUT_DIR/NAME.png
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/game.h"
#include "game/config.h"
#include "game/title_screen.h"

namespace {

void push_key(const std::string& name, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = SDL_GetScancodeFromName(name.c_str());
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    SDL_PushEvent(&event);
}

bool write_frame(std::vector<unsigned char>& pixels, int width, int height,
                 const std::string& base) {
    FILE* file = std::fopen((base + ".rgba").c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(pixels.data(), 1, pixels.size(), file) == pixels.size();
    if (std::fclose(file) != 0 || !written) {
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    const bool saved = surface && IMG_SavePNG(surface, (base + ".png").c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::fputs("usage: frame_script SEED FRAME_MS OUT_DIR ACTION...\n", stderr);
        return 2;
    }
    // The run's seed and the warehouse's are both SEED.
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const auto frame_ms = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const std::string out = argv[3];
    int status = 0;
    {
        Game game(kConfig);
        // The first frame lasts FRAME_MS too: its time counts from the clock given to start.
        std::uint32_t clock = SDL_GetTicks();
        game.start(new TitleScreen(seed, seed), clock);
        const int width = game.config.width;
        const int height = game.config.height;
        std::vector<unsigned char> last(static_cast<std::size_t>(width) * height * 4);
        for (int i = 4; i < argc && status == 0; ++i) {
            const std::string action = argv[i];
            const std::size_t colon = action.find(':');
            const std::string verb = action.substr(0, colon);
            const std::string value = colon == std::string::npos ? "" : action.substr(colon + 1);
            if (verb == "frames") {
                for (int n = std::atoi(value.c_str()); n > 0 && status == 0; --n) {
                    clock += frame_ms;
                    const Game::Frame frame = game.advance(clock);
                    if (frame == Game::Frame::Quit) {
                        status = 1;
                    } else if (frame == Game::Frame::Draw && game.compose()) {
                        // The frame as Game::render draws it, read back before it is presented.
                        SDL_RenderReadPixels(game.graphics->sdl_renderer(), nullptr,
                                             SDL_PIXELFORMAT_RGBA32, last.data(), width * 4);
                        game.graphics->flip();
                    }
                }
            } else if (verb == "down" || verb == "up") {
                push_key(value, verb == "down");
            } else if (verb == "leave") {
                SDL_Event event{};
                event.type = SDL_WINDOWEVENT;
                event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
                event.window.windowID = SDL_GetWindowID(game.graphics->sdl_window());
                SDL_PushEvent(&event);
            } else if (verb == "shot") {
                if (!write_frame(last, width, height, out + "/" + value)) {
                    std::fprintf(stderr, "cannot write %s/%s\n", out.c_str(), value.c_str());
                    status = 1;
                }
            } else {
                std::fprintf(stderr, "unknown action %s\n", action.c_str());
                status = 2;
            }
        }
    }
    return status;
}
