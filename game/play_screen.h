#pragma once

#include "engine/screen.h"

// What the three play screens (the warehouse, the door, the negotiation) share: the frame loop
// pauses them, they show the pause menu over their frozen frame, and leaving the run from the
// menu returns to the title, as a lost negotiation does.
class PlayScreen : public Screen {
public:
    bool pausable() const override { return true; }
    void draw_paused(Graphics& graphics, const MenuView& menu) const override;
    bool can_leave_run() const override { return true; }
    Screen* leave_run() const override;
};
