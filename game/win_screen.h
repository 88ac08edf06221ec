#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/screen.h"
#include "engine/sprite.h"
#include "engine/spritemap.h"
#include "game/config.h"
#include "game/dialog.h"

// The closing story of a won run: five texts typed over the boss's departing rocket.
class WinScreen final : public Screen {
public:
    static const std::vector<std::string> kStoryText;

    explicit WinScreen(GameState state);
    ~WinScreen() override = default;

    bool update(const Input& input, Audio& audio, unsigned int elapsed) override;
    void draw(Graphics& graphics) const override;
    Screen* next_screen() const override;

    GameState state;  // kept for the record; nothing here depends on it
    Sprite rocket;
    SpriteMap flame;  // three cells of 120 ms each
    Dialog dialog;
    int time = 0;
    std::size_t story_index = 0;  // the next text to show
};
