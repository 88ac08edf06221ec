/*
 * Shows a still picture until a button is pressed, then builds the starting state of a run from
 * given or random seeds.
 */
#include "game/title_screen.h"

#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/util.h"
#include "game/config.h"
#include "game/maze_screen.h"

TitleScreen::TitleScreen() : text(game_font()), backdrop("title.png") {}

// Delegating first sets up the text and backdrop; the parameters hide the members of the same
// names, hence this->.
TitleScreen::TitleScreen(std::uint32_t run_seed, std::uint32_t level_seed) : TitleScreen() {
    seeds_chosen = true;
    this->run_seed = run_seed;
    this->level_seed = level_seed;
}

bool TitleScreen::update(const Input& input, Audio&, unsigned int) {
    return input.pressed.empty();
}

void TitleScreen::draw(Graphics& graphics) const {
    backdrop.draw(graphics);
    text.draw(graphics, "Press any key", graphics.width() / 2, graphics.height() - 32,
              Text::Alignment::Center);
}

Screen* TitleScreen::next_screen() const {
    GameState state;
    // Without chosen seeds a second call would give a different run.
    state.seed = seeds_chosen ? run_seed : Util::random_seed();
    state.workers = 1;
    state.clock = kClockStart;
    return seeds_chosen ? new MazeScreen(state, level_seed) : new MazeScreen(state);
}
