#pragma once

#include <bitset>
#include <cstdint>
#include <random>
#include <vector>

#include "game/direction.h"

// A perfect maze carved depth-first from a seed, then loosened by random wall removals.
// Generation advances one passage or one removal per step() so a caller can run it piecemeal.
class Maze final {
public:
    // A cell coordinate: column x, row y, (0, 0) at the top left.
    struct Point {
        std::int32_t x = 0;
        std::int32_t y = 0;

        friend bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }
        friend bool operator!=(const Point& a, const Point& b) { return !(a == b); }
    };

    // Bit d set: the wall on side d is present. A cell with all four walls is unvisited.
    using WallSet = std::bitset<4>;
    static constexpr unsigned long kAllWalls = 15;

    // Uses the low 32 bits of seed; pushes the start cell, whose two draws come first.
    Maze(unsigned long seed, int width, int height);

    // Everything outside the grid reads as wall. Throws std::out_of_range for a direction
    // value above 3.
    bool wall(Point p, Direction d) const;
    // Removes the wall between two neighbouring cells on both sides; anything else is ignored.
    void open_wall(Point a, Point b);
    // In the fixed order west, east, north, south.
    std::vector<Point> unvisited_neighbors(Point p) const;
    // Column first, then row.
    Point random_pos();
    // Carves one passage, removes one wall, or does nothing once generation has finished.
    void step();

    std::mt19937 rng;
    int width;
    int height;
    // Random wall removals still to do after the depth-first pass.
    int extra_openings;
    // Row-major: cell (x, y) is cells[x + y * width].
    std::vector<WallSet> cells;
    // The path of the depth-first pass; the last element is the top.
    std::vector<Point> stack;

private:
    bool inside(Point p) const;
    std::size_t index(Point p) const;
};
