// The heaviest warehouse frame, staged the same way for the desktop benchmarks (bench_frames)
// and for the one built for both the desktop and the browser (web_frames), so that their figures
// describe one state.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "game/maze_screen.h"
#include "game/warehouse.h"

namespace bench {

// The longest of a list of texts: the most glyphs to draw.
inline std::size_t longest(const std::vector<std::string>& texts) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < texts.size(); ++i) {
        if (texts[i].size() > texts[best].size()) {
            best = i;
        }
    }
    return best;
}

// Brings a new warehouse, already the game's screen, into its heaviest state: every tile seen,
// and most of them under fog; all 14 characters in sight and drawn; the longest intro message
// open and fully typed. At the start the camera shows the bottom rows of the map; with `middle`
// the player stands on the floor tile nearest the map's centre and the screen is filled with
// tiles. `step` plays one frame of the game.
template <typename Step>
void stage_heaviest_warehouse(MazeScreen& maze, bool middle, Step step) {
    if (middle) {
        std::pair<int, int> centre{0, 0};
        int best = -1;
        for (int r = 0; r < Warehouse::kRows; ++r) {
            for (int c = 0; c < Warehouse::kColumns; ++c) {
                const int d = (2 * c - Warehouse::kColumns) * (2 * c - Warehouse::kColumns) +
                              (2 * r - Warehouse::kRows) * (2 * r - Warehouse::kRows);
                if (maze.warehouse.get_tile(c, r) == Warehouse::Tile::Floor &&
                    (best < 0 || d < best)) {
                    best = d;
                    centre = {c, r};
                }
            }
        }
        maze.player.set_tile_position(centre);
        maze.camera.snap(maze.player.draw_box());
    }
    step();  // line of sight, and the first intro message
    for (int r = 0; r < Warehouse::kRows; ++r) {
        for (int c = 0; c < Warehouse::kColumns; ++c) {
            maze.warehouse.set_visible(c, r, true);
        }
    }
    // Sight shrinks to the player's surroundings; everything stays seen.
    step();
    std::vector<std::pair<int, int>> in_sight;
    for (int r = 0; r < Warehouse::kRows; ++r) {
        for (int c = 0; c < Warehouse::kColumns; ++c) {
            const Warehouse::Cell cell = maze.warehouse.get_cell(c, r);
            if (cell.visible && cell.tile == Warehouse::Tile::Floor) {
                in_sight.emplace_back(c, r);
            }
        }
    }
    std::size_t next = 0;
    auto place = [&](MazeChar& character) {
        if (!in_sight.empty()) {
            character.set_tile_position(in_sight[(next++ * 7) % in_sight.size()]);
        }
    };
    for (Worker& worker : maze.worker_list) {
        place(worker);
    }
    for (Buster& buster : maze.buster_list) {
        place(buster);
    }
    const std::size_t text = longest(MazeScreen::kIntroText);
    maze.dialog.set_message(MazeScreen::kIntroText[text]);
    maze.dialog.shown = maze.dialog.message.size();
    maze.intro_index = text + 1;
    step();
}

}  // namespace bench
