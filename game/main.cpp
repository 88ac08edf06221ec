#include <SDL.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <direct.h>
#define chdir _chdir
#else
#include <unistd.h>
#endif

#include "engine/game.h"
#include "game/config.h"
#include "game/title_screen.h"

namespace {

bool is_folder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == S_IFDIR;
}

// Content is loaded from "content/" in the working folder: go to the folder that holds it,
// beside the program (a build tree, a portable copy) or in ../share/tarvick/ (an installed
// copy), whatever folder the game was started from. When neither has it, the game stays where
// it is and loading reports what it cannot find.
void enter_content_folder() {
    char* base = SDL_GetBasePath();
    if (!base) {
        return;
    }
    const std::string program_folder = base;
    SDL_free(base);
    for (const std::string& folder : {program_folder, program_folder + "../share/tarvick/"}) {
        if (is_folder(folder + "content") && chdir(folder.c_str()) == 0) {
            return;
        }
    }
}

// On X11 and Wayland systems a window needs a display. Without one SDL falls back to a driver
// that draws nowhere, and the game would run unseen; say so and stop instead. A video driver
// chosen explicitly (the tests choose headless ones) is left to SDL.
bool display_missing() {
#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    const auto unset = [](const char* name) {
        const char* value = std::getenv(name);
        return !value || !*value;
    };
    return unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER");
#else
    return false;
#endif
}

}  // namespace

int main(int, char*[]) {
    if (display_missing()) {
        std::fputs(
            "no display found: start Tarvick from a graphical session "
            "(neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
            stderr);
        return 1;
    }
    enter_content_folder();
    {
        Game game(kConfig);
        game.loop(new TitleScreen());
    }
    return 0;
}
