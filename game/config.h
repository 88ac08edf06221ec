#pragma once

#include <cstdint>

#include "engine/game.h"

// The game's start-up settings: a 512 x 480 window titled "Tarvick".
class Config : public Game::Config {
public:
    Config();
};

// Every module reads its own identical copy of the game's configuration.
static const Config kConfig;

// The record handed from screen to screen during a run.
struct GameState {
    std::uint32_t seed = 0;
    std::int32_t workers = 1;
    std::int32_t clock = 540000;  // ms since midnight of the clock face: 9:00 am
};
