/*
 * Runs the warehouse level one frame at a time. update() advances the clock and the visibility,
 * lets the dialog take the frame if it wants it, and otherwise handles the player's input before
 * moving busters, workers, player and camera. Recruits live as the joined flag on each worker:
 * act() sets it, caught() may clear it, and the count enters state.workers when the level ends.
 * next_screen() then hands that state on.
 */
#include "game/maze_screen.h"

#include <cmath>

#include "engine/audio.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/util.h"
#include "game/puzzle_screen.h"
#include "game/status_line.h"

const std::vector<std::string> MazeScreen::kIntroText = {
    "Just another day at work in the RERE\nfactory warehouse.  Normally I'm a\ndelivery "
    "driver, but I decided to come\nto the warehouse today.",
    "The warehouse workers have it even worse\nthan us drivers, so I am hoping to talk\nthem "
    "into joining our union.",
    "If we can get enough people to join, we\ncan take on the CEO, VIZUZ IRUDA, and\ndemand "
    "better working conditions.",
    "It won't be easy, with all the managers\nrunning around \"reeducating\" people for\ntrying "
    "to organize.  At least they are\neasy to spot in their yellow jumpsuits.",
};

MazeScreen::MazeScreen(GameState state) : MazeScreen(state, Util::random_seed()) {}

// The generator's first output seeds the warehouse, which works because rng is declared before it
// in the class.
MazeScreen::MazeScreen(GameState state, std::uint32_t level_seed)
    : state(state),
      rng(level_seed),
      text(game_font()),
      warehouse(static_cast<std::uint32_t>(rng())) {
    camera.snap(player.draw_box());
    for (int i = 0; i < kWorkers; ++i) {
        // Tile and seed are drawn in separate statements to fix their order. As two arguments of
        // one call their order would be unspecified, and a level seed could build different
        // levels.
        const auto tile = random_floor_tile();
        const auto seed = static_cast<std::uint32_t>(rng());
        worker_list.emplace_back(seed, tile);
    }
    for (int i = 0; i < kBusters; ++i) {
        const auto tile = random_floor_tile();
        const auto seed = static_cast<std::uint32_t>(rng());
        buster_list.emplace_back(seed, tile);
    }
}

std::pair<int, int> MazeScreen::random_floor_tile() {
    // Ends only on a floor tile, so the warehouse must already be built and have one in this
    // range. Occupied tiles are not excluded, so characters may share one.
    while (true) {
        const int column = Util::uniform_int(rng, 1, 44);
        const int row = Util::uniform_int(rng, 2, 59);
        if (warehouse.get_tile(column, row) == Warehouse::Tile::Floor) {
            return {column, row};
        }
    }
}

int MazeScreen::union_workers() const {
    int count = 0;
    for (const Worker& worker : worker_list) {
        if (worker.joined) {
            ++count;
        }
    }
    return count;
}

bool MazeScreen::update(const Input& input, Audio& audio, unsigned int elapsed) {
    // Runs ahead of the dialog check, so reading a text costs time on the clock.
    state.clock += static_cast<std::int32_t>(elapsed);
    warehouse.calculate_visibility(Warehouse::tile_index(player.x),
                                   Warehouse::tile_index(player.y));
    if (dialog.takes_frame(input, elapsed, kIntroText, intro_index)) {
        return true;  // nothing in the warehouse moves while a text is shown
    }
    steer(player, input);
    if (input.is_pressed(Input::Button::A) && act(audio)) {
        // Recruits become permanent here: 3 from before and 4 on this level make 7. Until then
        // caught() can still take them away.
        state.workers += union_workers();
        return false;
    }
    run_busters(audio, elapsed);
    walk(elapsed);
    return true;
}

bool MazeScreen::act(Audio& audio) {
    const Rect reach = player.target();
    bool talked = false;
    for (Worker& worker : worker_list) {
        if (!worker.draw_box().intersect(reach)) {
            continue;
        }
        talked = true;
        if (worker.joined) {
            dialog.set_message("I'm already in the union.");
        } else {
            dialog.set_message("Yes, I'd love to join the union.");
            audio.play_sample("join.wav");
            worker.joined = true;
        }
    }
    // Talking comes first: with a worker in reach, a press does not take the elevator behind them.
    if (talked) {
        return false;
    }
    const Warehouse::Cell cell = player.interact(warehouse);
    if (cell.tile == Warehouse::Tile::Shelf) {
        dialog.set_message("Look at all this junk.");
    } else if (cell.has_poster()) {
        dialog.set_message("More anti-union propaganda.");
    }
    return cell.tile == Warehouse::Tile::Elevator;
}

void MazeScreen::run_busters(Audio& audio, unsigned int elapsed) {
    for (Buster& buster : buster_list) {
        // Sight is judged before the buster's step and the catch after it, so a buster can notice
        // and catch the player in one frame.
        if (warehouse.box_visible(buster.collision_box())) {
            audio.play_sample("alert.wav");
            buster.chase(player);
        } else {
            buster.stop_chasing();
        }
        buster.update(warehouse, elapsed);
        if (buster.collision_box().intersect(player.collision_box())) {
            // Moves the player and the whole buster list in mid-loop, so the remaining busters
            // look and walk from their new tiles. The list itself keeps its size, which keeps the
            // iteration valid.
            caught();
        }
    }
}

void MazeScreen::walk(unsigned int elapsed) {
    for (Worker& worker : worker_list) {
        worker.update(warehouse, elapsed);
    }
    player.update(warehouse, elapsed);
    // Comes after the player's step so that the camera follows the new position.
    camera.update(player.draw_box(), elapsed);
}

void MazeScreen::caught() {
    dialog.set_message("Hey kid, time for workplace training!");
    state.clock += kClockHour;
    player.reset_position();
    camera.snap(player.draw_box());
    for (Worker& worker : worker_list) {
        // One chance in two to be talked out of the union.
        if (Util::uniform_int(rng, 0, 1) == 1) {
            worker.joined = false;
        }
        worker.set_tile_position(random_floor_tile());
    }
    for (Buster& buster : buster_list) {
        buster.set_tile_position(random_floor_tile());
    }
}

void MazeScreen::draw(Graphics& g) const {
    // floor rounds downwards on both sides of zero: -0.5 becomes -1, where a plain cast would give
    // 0.
    const int cam_x = static_cast<int>(std::floor(camera.x));
    const int cam_y = static_cast<int>(std::floor(camera.y));
    if (draw_every_tile) {
        warehouse.draw(g, cam_x, cam_y, false);
    } else {
        picture.draw(g, warehouse, cam_x, cam_y);
    }
    player.draw(g, cam_x, cam_y);
    for (const Worker& worker : worker_list) {
        if (warehouse.box_visible(worker.collision_box())) {
            worker.draw(g, cam_x, cam_y);
        }
    }
    // Unlike workers, busters are drawn even when out of sight.
    for (const Buster& buster : buster_list) {
        buster.draw(g, cam_x, cam_y);
    }
    if (dialog.showing()) {
        dialog.draw(g, true);
    }
    draw_status_line(g, text, state.workers + union_workers(), state.clock);
}

Screen* MazeScreen::next_screen() const {
    return new PuzzleScreen(state);
}
