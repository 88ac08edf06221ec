#pragma once

#include <cstdint>

#include "engine/game.h"
#include "engine/text.h"

// The size of the game's picture in pixels. The browser build's page takes it from these two
// lines too (the build reads them), so they keep this form.
constexpr int kPictureWidth = 512;
constexpr int kPictureHeight = 480;

// The game's start-up settings: a kPictureWidth x kPictureHeight window titled "Tarvick", with
// the game's icon.
class Config : public Game::Config {
public:
    Config();
};

// The player's settings are kept in the folder SDL names for these two (on Linux
// ~/.local/share/tarvick/Tarvick/), or in the page's local storage in a browser.
constexpr const char* kSettingsOrg = "tarvick";
constexpr const char* kSettingsApp = "Tarvick";

// Every module reads its own identical copy of the game's configuration.
static const Config kConfig;

// The font of every screen and of the dialog box: the glyph sheet "text.png", 8 x 16 pixels a
// glyph.
Text game_font();

// The clock of the working day runs in milliseconds, and 60000 of them make one hour of the
// clock (1000 one minute).
constexpr std::int32_t kClockMinute = 1000;
constexpr std::int32_t kClockHour = 60 * kClockMinute;
// 9:00 am, when the working day starts.
constexpr std::int32_t kClockStart = 9 * kClockHour;
// 1:00 pm, from which the clock shows "pm" and counts its hours from 1 again.
constexpr std::int32_t kClockAfternoon = 13 * kClockHour;

// The record handed from screen to screen during a run.
struct GameState {
    std::uint32_t seed = 0;
    std::int32_t workers = 1;
    std::int32_t clock = kClockStart;  // 540000: 9:00 am
};
