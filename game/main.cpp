#include <SDL.h>

#ifdef _WIN32
#include <direct.h>
#else
#include <unistd.h>
#endif

#include "engine/game.h"
#include "game/config.h"
#include "game/title_screen.h"

int main(int, char*[]) {
    // Content is loaded from "content/" beside the program, wherever it was started from.
    if (char* base = SDL_GetBasePath()) {
#ifdef _WIN32
        const int changed = _chdir(base);
#else
        const int changed = chdir(base);
#endif
        // On failure the game stays in the current folder; loading reports what it cannot find.
        static_cast<void>(changed);
        SDL_free(base);
    }
    {
        Game game(kConfig);
        game.loop(new TitleScreen());
    }
    return 0;
}
