#pragma once

#include "engine/rect.h"
#include "game/maze_char.h"
#include "game/warehouse.h"

// The organiser, walked by the player.
class MazePlayer final : public MazeChar {
public:
    // The boundary between the two entrance tiles, in the middle of the bottom row.
    static constexpr double kStartX = 368;
    static constexpr double kStartY = 968;

    MazePlayer();

    // Back to the entrance; facing and walking state stay.
    void reset_position();
    // The cell in front of the player; the out-of-bounds cell outside the map.
    Warehouse::Cell interact(const Warehouse& map) const;
    // The draw box one tile ahead in the facing direction.
    Rect target() const;
    // The draw box one tile ahead in the direction `towards`.
    Rect target(Direction towards) const;

    double speed() const override;
    int sprite_base() const override;
};
