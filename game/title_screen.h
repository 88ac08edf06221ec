#pragma once

#include "engine/backdrop.h"
#include "engine/screen.h"
#include "engine/text.h"

// The title picture with its prompt; any new button press starts a run.
class TitleScreen final : public Screen {
public:
    TitleScreen();
    ~TitleScreen() override = default;

    bool update(const Input& input, Audio& audio, unsigned int elapsed) override;
    void draw(Graphics& graphics) const override;
    Screen* next_screen() const override;

    Text text;
    Backdrop backdrop;
};
