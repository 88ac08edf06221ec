#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/text.h"
#include "game/buster.h"
#include "game/camera.h"
#include "game/config.h"
#include "game/dialog.h"
#include "game/maze_player.h"
#include "game/play_screen.h"
#include "game/warehouse.h"
#include "game/warehouse_picture.h"
#include "game/worker.h"

// The warehouse level: recruit workers in line of sight, avoid the managers, take the elevator.
class MazeScreen final : public PlayScreen {
public:
    static const std::vector<std::string> kIntroText;
    static constexpr int kWorkers = 10;
    static constexpr int kBusters = 3;

    // A level built from a seed drawn from the operating system.
    explicit MazeScreen(GameState state);
    // The level that `level_seed` builds: the same seed gives the same warehouse, workers and
    // managers.
    MazeScreen(GameState state, std::uint32_t level_seed);
    ~MazeScreen() override = default;

    bool update(const Input& input, Audio& audio, unsigned int elapsed) override;
    void draw(Graphics& g) const override;
    Screen* next_screen() const override;

    // Workers on this level who have joined the union and are still in it.
    int union_workers() const;

    GameState state;
    std::mt19937 rng;
    std::size_t intro_index = 0;
    Text text;
    Warehouse warehouse;
    MazePlayer player;
    Camera camera;
    Dialog dialog;
    std::vector<Worker> worker_list;
    std::vector<Buster> buster_list;
    // The map is drawn from a picture kept between frames; with this set it is drawn tile by
    // tile instead, as the warehouse draws itself: the reference the picture is checked against.
    bool draw_every_tile = false;

private:
    // Drawing keeps it up to date, so it changes while the screen is drawn.
    mutable WarehousePicture picture;

    // A floor tile drawn at random: column in [1, 44], row in [2, 59], drawn again until floor.
    std::pair<int, int> random_floor_tile();
    // The phases of a frame of play, in the order update runs them.
    // The action button: talks to every worker in reach, or else looks at the cell in front.
    // True when that cell is the elevator: the level is over.
    bool act(Audio& audio);
    // Each buster in turn looks for the player, walks, and may catch the player.
    void run_busters(Audio& audio, unsigned int elapsed);
    // The workers' and the player's steps, and the camera following the player.
    void walk(unsigned int elapsed);
    void caught();
};
