#pragma once

#include <cstdint>
#include <optional>

class Input;

// The four directions of the map; the value is also the bit index of a maze cell's wall.
enum class Direction : std::uint8_t { North = 0, East = 1, South = 2, West = 3 };
// The four, each at the index of its value.
constexpr Direction kDirections[4] = {Direction::North, Direction::East, Direction::South,
                                      Direction::West};

// One step in a direction: the change of column (x) and of row (y), rows growing down the
// screen. A value that is none of the four directions steps nowhere.
struct DirectionStep {
    int dx;
    int dy;
};

constexpr DirectionStep direction_step(Direction d) {
    switch (d) {
        case Direction::North:
            return {0, -1};
        case Direction::East:
            return {1, 0};
        case Direction::South:
            return {0, 1};
        case Direction::West:
            return {-1, 0};
    }
    return {0, 0};
}

// The direction that the held buttons ask for: the first of Left, Right, Up and Down in the
// held set, so only one direction is taken at a time; none while no direction button is held.
std::optional<Direction> held_direction(const Input& input);

// Walks a walker (anything with move(Direction) and stop()) in the held direction, or stops it
// while no direction button is held.
template <typename Walker>
void steer(Walker& walker, const Input& input) {
    if (const std::optional<Direction> direction = held_direction(input)) {
        walker.move(*direction);
    } else {
        walker.stop();
    }
}
