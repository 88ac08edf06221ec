#include <SDL.h>

#include <unistd.h>

#include "engine/game.h"
#include "game/config.h"
#include "game/title_screen.h"

int main(int, char*[]) {
    // Content is loaded from "content/" beside the program, wherever it was started from.
    if (char* base = SDL_GetBasePath()) {
        if (chdir(base) != 0) {
            // Stay in the current folder; loading reports any file it cannot find.
        }
        SDL_free(base);
    }
    {
        Game game(kConfig);
        game.loop(new TitleScreen());
    }
    return 0;
}
