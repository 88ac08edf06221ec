/*
 * Draws the derived screen first, then the menu over it; leaving the run creates a new title
 * screen.
 */
#include "game/play_screen.h"

#include "game/config.h"
#include "game/pause_overlay.h"
#include "game/title_screen.h"

void PlayScreen::draw_paused(Graphics& graphics, const MenuView& menu) const {
    draw(graphics);
    pause_overlay::draw(graphics, game_font(), menu);
}

Screen* PlayScreen::leave_run() const {
    return new TitleScreen();
}
