/*
 * Turns the held buttons into one direction by testing them in a fixed order, so Left and Up
 * together give West, never a diagonal.
 */
#include "game/direction.h"

#include "engine/input.h"

std::optional<Direction> held_direction(const Input& input) {
    if (input.is_held(Input::Button::Left)) {
        return Direction::West;
    }
    if (input.is_held(Input::Button::Right)) {
        return Direction::East;
    }
    if (input.is_held(Input::Button::Up)) {
        return Direction::North;
    }
    if (input.is_held(Input::Button::Down)) {
        return Direction::South;
    }
    return std::nullopt;
}
