#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "autoplay/options.h"

class MazeScreen;

namespace autoplay {

class FrameDriver;

// Plays the warehouse: talks to every worker in reach, walks to the nearest worker in sight or
// the nearest floor not seen yet, keeps away from the managers, roams when everything is seen,
// and takes the elevator when enough have joined or time is up.
//
// What does not change is kept between frames: the level's walkable tiles, each manager's
// distances until that manager changes tile, the danger of every tile until a manager changes
// tile or sight, and the search from the player's tile until one of its inputs changes (it is
// also carried on only as far as a decision needs).
class WarehouseBot {
public:
    explicit WarehouseBot(const Options& options) : options(options) {}

    // Forgets the screen before; `serial` numbers the screens.
    void reset(std::uint64_t serial);
    // `screen_frames` counts the frames played on this screen, this one included.
    void play(const MazeScreen& maze, FrameDriver& keys, std::mt19937& rng,
              std::uint64_t screen_frames);

    // What the bot is doing, for traces.
    std::string activity;

private:
    static constexpr int kFar = 0x7FFFFFFF / 4;

    struct Tile {
        int c = 0;
        int r = 0;
        bool operator==(const Tile& o) const { return c == o.c && r == o.r; }
        bool operator!=(const Tile& o) const { return !(*this == o); }
    };

    // The breadth-first search from the player's tile over walkable, safe tiles, carried on
    // lazily: `order` holds the tiles in the order they were reached, the first `head` of
    // them expanded.
    struct Route {
        bool valid = false;
        int here = -1;
        bool leaving = false;
        bool bold = false;
        std::uint64_t danger_version = 0;
        std::vector<int> steps;     // -1: not reached
        std::vector<int> parent;    // the tile it was reached from
        std::vector<int> position;  // in `order`
        std::vector<int> order;
        std::size_t head = 0;
        // Unseen tiles that were reached but not walked through: the search stays right only
        // while they stay unseen.
        std::vector<int> frontier;
        // Tiles of `order` before this one are known not to be under the elevator, or seen.
        std::size_t elevator_from = 0;
        std::size_t unseen_from = 0;
    };

    void prepare_level(const MazeScreen& maze);
    void update_danger(const MazeScreen& maze);
    void distances_from(int start, std::vector<int>& distance);
    void prepare_route(const MazeScreen& maze, int here, bool leaving, bool bold);
    // Expands one more tile; false when the search is over.
    bool expand(const MazeScreen& maze);
    // True when order[i] exists (expanding as far as needed).
    bool reached(const MazeScreen& maze, std::size_t i);
    void complete(const MazeScreen& maze);
    Tile first_step(Tile goal, Tile here) const;
    SDL_Scancode steer(const MazeScreen& maze, Tile from, Tile to) const;
    SDL_Scancode centre_on(const MazeScreen& maze, Tile tile) const;
    void go_to(const MazeScreen& maze, FrameDriver& keys, Tile goal, Tile here);

    const Options& options;

    // Memory of the current screen.
    Tile roam_goal{-1, -1};
    double last_x = 0;
    double last_y = 0;
    int stuck_frames = 0;
    int unstick_frames = 0;
    SDL_Scancode unstick_key = SDL_SCANCODE_UNKNOWN;
    int waiting = 0;
    int flee_frames = 0;
    int bold_frames = 0;
    double progress_x = 0;
    double progress_y = 0;
    std::vector<int> buster_still;
    std::vector<std::pair<double, double>> buster_last;

    // The level: for every tile, its walkable neighbours (bit k for direction k: up, right,
    // down, left) and whether the elevator is right above it.
    const MazeScreen* level = nullptr;
    std::uint64_t level_serial = static_cast<std::uint64_t>(-1);
    std::vector<std::uint8_t> exits;
    std::vector<std::uint8_t> under_elevator;
    // Each manager's tile (-1 outside the map) and distances from it, and whether it counts as
    // chasing; the danger of every tile from all of them.
    std::vector<int> buster_tile;
    std::vector<int> buster_chasing;
    std::vector<std::vector<int>> buster_distance;
    std::vector<int> danger;
    std::uint64_t danger_version = 0;
    std::vector<int> queue;
    Route route;
    std::vector<int> wanted;
};

}  // namespace autoplay
