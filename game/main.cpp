// The desktop's entry (Linux, Windows): the arguments, the content folder, on Windows the
// console it was typed in, then the game's loop. The browser's entry is web/web_main.cpp.
#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "engine/game.h"
#include "engine/util.h"
#include "game/app.h"
#include "game/config.h"
#include "game/title_screen.h"

#ifdef _WIN32
// After the game's own headers, so that none of Windows' macros meets a name of the game.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

#ifdef _WIN32
// SDL's paths are UTF-8: the wide functions reach a folder whose name is outside the local code
// page (the program installed under a user's own folder, say).
bool is_folder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Util::wide_path(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool enter_folder(const std::string& path) {
    return SetCurrentDirectoryW(Util::wide_path(path).c_str()) != 0;
}
#else
bool is_folder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == S_IFDIR;
}

bool enter_folder(const std::string& path) {
    return chdir(path.c_str()) == 0;
}
#endif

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
        if (is_folder(folder + "content") && enter_folder(folder)) {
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

// On Windows the program has no console of its own (started from Explorer, it opens no console
// window): what it prints goes to the console it was typed in, unless its output is sent
// elsewhere already (a pipe, a file).
void reach_console() {
#ifdef _WIN32
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN) {
        return;
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::FILE* ignored = std::freopen("CONOUT$", "w", stdout);
        ignored = std::freopen("CONOUT$", "w", stderr);
        static_cast<void>(ignored);
    }
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
    // The arguments read: packagers and bug reports ask for the version, a new player for the
    // keys. Neither needs a display; any other argument is ignored.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "--help") == 0) {
            reach_console();
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tarvick %s\n", TARVICK_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(app::usage().c_str(), stdout);
            return 0;
        }
    }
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
        app::keep_settings(game);
        game.loop(new TitleScreen());
    }
    return 0;
}
