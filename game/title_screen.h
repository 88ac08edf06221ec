#pragma once

#include <cstdint>

#include "engine/backdrop.h"
#include "engine/screen.h"
#include "engine/text.h"

// The title picture with its prompt; any new button press starts a run.
class TitleScreen final : public Screen {
public:
    // Each run draws its seed and its warehouse's seed from the operating system.
    TitleScreen();
    // The run that starts here takes these seeds instead.
    TitleScreen(std::uint32_t run_seed, std::uint32_t level_seed);
    ~TitleScreen() override = default;

    bool update(const Input& input, Audio& audio, unsigned int elapsed) override;
    void draw(Graphics& graphics) const override;
    Screen* next_screen() const override;

    Text text;
    Backdrop backdrop;
    bool seeds_chosen = false;
    std::uint32_t run_seed = 0;
    std::uint32_t level_seed = 0;
};
