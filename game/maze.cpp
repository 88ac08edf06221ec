/*
 * Grows a maze in small steps over a grid of cells that hold four wall bits each. The stack
 * decides what step() does: while it holds cells, the path is extended from its top into a random
 * unvisited neighbour, and once it is empty, walls inside the grid are taken down until
 * extra_openings reaches zero. Random choices come from the single rng, so changing the order or
 * number of draws changes the maze that a seed gives.
 */
#include "game/maze.h"

#include <stdexcept>

#include "engine/util.h"

namespace {

// Bit index of each side, by Direction value.
constexpr int kNorth = static_cast<int>(Direction::North);
constexpr int kEast = static_cast<int>(Direction::East);
constexpr int kSouth = static_cast<int>(Direction::South);
constexpr int kWest = static_cast<int>(Direction::West);

}  // namespace

Maze::Maze(unsigned long seed, int width, int height)
    : rng(static_cast<std::uint32_t>(seed)),
      width(width),
      height(height),
      extra_openings((width * height) / 2),
      cells(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
            WallSet(kAllWalls)) {
    // random_pos() reads rng, width and height, so it has to run after they are initialised.
    stack.push_back(random_pos());
}

bool Maze::inside(Point p) const {
    return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height;
}

std::size_t Maze::index(Point p) const {
    // No bounds check here: callers pass a cell known to be inside. With width 10, cell (3, 2) is
    // 3 + 2 * 10 = 23.
    return static_cast<std::size_t>(p.x) +
           static_cast<std::size_t>(p.y) * static_cast<std::size_t>(width);
}

bool Maze::wall(Point p, Direction d) const {
    const auto side = static_cast<unsigned>(d);
    // Tested before the position, so a bad direction throws even for a cell outside the grid.
    if (side > 3) {
        throw std::out_of_range("Maze::wall: direction out of range");
    }
    if (!inside(p)) {
        return true;
    }
    return cells[index(p)].test(side);
}

void Maze::open_wall(Point a, Point b) {
    int side_a = 0;
    int side_b = 0;
    if (b.y == a.y && b.x == a.x - 1) {
        side_a = kWest;
        side_b = kEast;
    } else if (b.y == a.y && b.x == a.x + 1) {
        side_a = kEast;
        side_b = kWest;
    } else if (b.x == a.x && b.y == a.y - 1) {
        side_a = kNorth;
        side_b = kSouth;
    } else if (b.x == a.x && b.y == a.y + 1) {
        side_a = kSouth;
        side_b = kNorth;
    } else {
        return;
    }
    // Each cell stores its own copy of the shared wall, so both bits must go or wall() would
    // answer differently from the two sides. If just one cell is inside, its outer wall is still
    // opened.
    if (inside(a)) {
        cells[index(a)].reset(static_cast<std::size_t>(side_a));
    }
    if (inside(b)) {
        cells[index(b)].reset(static_cast<std::size_t>(side_b));
    }
}

std::vector<Maze::Point> Maze::unvisited_neighbors(Point p) const {
    std::vector<Point> result;
    const Point candidates[4] = {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
    for (const Point& n : candidates) {
        // One missing wall is enough to count as visited, so no separate flag is kept.
        if (inside(n) && cells[index(n)].to_ulong() == kAllWalls) {
            result.push_back(n);
        }
    }
    return result;
}

Maze::Point Maze::random_pos() {
    Point p;
    p.x = Util::uniform_int(rng, 0, width - 1);
    p.y = Util::uniform_int(rng, 0, height - 1);
    return p;
}

void Maze::step() {
    // Depth-first phase: a cell is dropped from the path as soon as it has at most one
    // unvisited neighbour left, since taking that neighbour leaves it nothing to return for.
    while (!stack.empty()) {
        const Point current = stack.back();
        const std::vector<Point> next = unvisited_neighbors(current);
        // The pop must come before the push below, or it would remove the new cell. With no
        // neighbour left, the loop backtracks within the same call until it can carve or the path
        // runs out.
        if (next.size() <= 1) {
            stack.pop_back();
        }
        if (!next.empty()) {
            const int k = Util::uniform_int(rng, 0, static_cast<int>(next.size()) - 1);
            open_wall(current, next[static_cast<std::size_t>(k)]);
            stack.push_back(next[static_cast<std::size_t>(k)]);
            return;
        }
    }

    // Loop phase: an interior cell loses one wall, so the border is never opened.
    if (extra_openings <= 0) {
        return;
    }
    // Staying one cell off the border keeps the neighbour below inside the grid, so it needs no
    // check. The ranges need a width and height of at least 3.
    const int x = Util::uniform_int(rng, 1, width - 2);
    const int y = Util::uniform_int(rng, 1, height - 2);
    const int d = Util::uniform_int(rng, 0, 3);
    // Relies on opposite sides being two apart in Direction: 1 gives 3, and 3 gives 5 % 4 = 1.
    const int opposite = (d + 2) % 4;
    cells[index({x, y})].reset(static_cast<std::size_t>(d));
    const DirectionStep step = direction_step(static_cast<Direction>(d));
    cells[index({x + step.dx, y + step.dy})].reset(static_cast<std::size_t>(opposite));
    // Counts attempts: picking a wall that is already open uses one up too.
    --extra_openings;
}
