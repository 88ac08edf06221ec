/*
 * Expands a seeded maze into a tile map, then answers questions about movement and sight on it.
 * generate works in a fixed order: outer and maze walls, elevator, shelves and back wall,
 * entrance, and last the sprites, which depend on neighbouring tiles. One random generator
 * supplies the maze's seed, the elevator's place and the posters in turn, so adding or moving a
 * draw changes the map that a seed gives. calculate_visibility sets the flags that draw and
 * box_visible read, so it must run again after the viewer or the walls change.
 */
#include "game/warehouse.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics.h"
#include "engine/rect.h"
#include "engine/util.h"
#include "game/maze.h"

namespace {

constexpr int kMazeSize = 15;
// A maze cell spans 3 tile columns and 4 tile rows; its borders are shared with its neighbours.
constexpr int kCellColumns = 3;
constexpr int kCellRows = 4;
// The extra 1 is the closing border after the last cell: 15 * 3 + 1 = 46 columns, and below 15 * 4
// + 1 = 61 rows.
static_assert(kMazeSize * kCellColumns + 1 == Warehouse::kColumns, "maze fills the map's width");
static_assert(kMazeSize * kCellRows + 1 == Warehouse::kRows, "maze fills the map's height");

// The entrance: two tiles in the middle of the bottom wall.
constexpr int kEntranceColumn = 22;

// Shelves and back wall let sight through, but the wall tile directly above them stops it.
bool opaque(Warehouse::Tile t) {
    return t == Warehouse::Tile::Wall || t == Warehouse::Tile::OutOfBounds;
}

// Offsets of the tile at (row, col) of each octant from the viewer.
struct OctantTransform {
    // dx = dx_row * row + dx_col * col, and dy likewise, with y growing downwards. In the first
    // octant row 3, col 1 gives (1, -3): one tile east and three north.
    int dx_row;
    int dx_col;
    int dy_row;
    int dy_col;
};
constexpr OctantTransform kOctants[] = {
    {0, 1, -1, 0},   // north, leaning east
    {1, 0, 0, -1},   // east, leaning north
    {1, 0, 0, 1},    // east, leaning south
    {0, 1, 1, 0},    // south, leaning east
    {0, -1, 1, 0},   // south, leaning west
    {-1, 0, 0, 1},   // west, leaning south
    {-1, 0, 0, -1},  // west, leaning north
    {0, -1, -1, 0},  // north, leaning west
};
static_assert(sizeof kOctants / sizeof kOctants[0] == 8, "eight octants");

}  // namespace

// The tile kind has to be checked too, since shelf and wall sprites also have numbers above 8.
bool Warehouse::Cell::has_poster() const {
    return tile == Tile::BackWall && sprite > kBackWallSprite;
}

bool Warehouse::Shadow::contains(const Shadow& other) const {
    return other.start >= start && end >= other.end;
}

// One shadow must cover the whole projection: [0, 0.5] and [0.5, 1] together do not hide [0.4,
// 0.6].
bool Warehouse::ShadowLine::is_shadowed(const Shadow& projection) const {
    return std::any_of(shadows.begin(), shadows.end(),
                       [&](const Shadow& s) { return s.contains(projection); });
}

void Warehouse::ShadowLine::add(const Shadow& shadow) {
    const auto found = std::find_if(shadows.begin(), shadows.end(),
                                    [&](const Shadow& s) { return s.start >= shadow.start; });
    const auto i = static_cast<std::size_t>(found - shadows.begin());
    const bool overlaps_previous = i > 0 && shadows[i - 1].end > shadow.start;
    const bool overlaps_next = i < shadows.size() && shadows[i].start < shadow.end;
    // The new shadow bridges the gap between two old ones. Adding [0.4, 0.7] to [0, 0.5] and [0.6,
    // 1] leaves the single entry [0, 1].
    if (overlaps_previous && overlaps_next) {
        shadows[i - 1].end = shadows[i].end;
        shadows.erase(shadows.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (overlaps_next) {
        shadows[i].start = shadow.start;
    } else if (overlaps_previous) {
        // Taken as it is, even when shorter: the scan only adds shadows not already covered.
        shadows[i - 1].end = shadow.end;
    } else {
        // Inserting before the first entry that starts no earlier keeps the list sorted, which the
        // search above relies on.
        shadows.insert(shadows.begin() + static_cast<std::ptrdiff_t>(i), shadow);
    }
}

Warehouse::Warehouse(unsigned long seed)
    : sprites("maze_tiles.png", 8, kTileSize, kTileSize),
      cells(static_cast<std::size_t>(kColumns * kRows)) {
    generate(seed);
}

bool Warehouse::inside(long long c, long long r) {
    return c >= 0 && r >= 0 && c < kColumns && r < kRows;
}

std::size_t Warehouse::index(int c, int r) {
    return static_cast<std::size_t>(c + kColumns * r);
}

int Warehouse::tile_index(double pixel) {
    // A plain cast would round towards zero and put pixel -1 in column 0; floor puts it in column
    // -1, outside the map.
    const double t = std::floor(pixel / kTileSize);
    // Written as a negation so that NaN, which fails every comparison, is caught here too and
    // never reaches the cast to int.
    if (!(t > -1e9)) {
        return -1000000000;
    }
    if (t > 1e9) {
        return 1000000000;
    }
    return static_cast<int>(t);
}

double Warehouse::tile_centre(int index) {
    return kTileSize * static_cast<double>(index) + kTileSize / 2;
}

// On failure c and r keep their old values.
bool Warehouse::tile_at(double x, double y, int& c, int& r) {
    const int column = tile_index(x);
    const int row = tile_index(y);
    if (!inside(column, row)) {
        return false;
    }
    c = column;
    r = row;
    return true;
}

void Warehouse::generate(unsigned long seed) {
    // Seeds that agree in their low 32 bits give the same map.
    rng.seed(static_cast<std::uint32_t>(seed));
    Maze maze(static_cast<std::uint32_t>(rng()), kMazeSize, kMazeSize);
    // The maze is finished only when its stack is empty and no extra openings remain to be made.
    while (!maze.stack.empty() || maze.extra_openings > 0) {
        maze.step();
    }

    // A regenerated map starts unexplored like a new one.
    for (Cell& cell : cells) {
        cell.visible = false;
        cell.seen = false;
    }
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const bool edge = c == kColumns - 1 || r == kRows - 1;
            cells[index(c, r)].tile = edge ? Tile::Wall : Tile::Floor;
        }
    }

    // Only north and west walls are expanded: east and south ones belong to the neighbours,
    // and the right and bottom edges are already wall.
    for (int y = 0; y < kMazeSize; ++y) {
        for (int x = 0; x < kMazeSize; ++x) {
            const int c0 = kCellColumns * x;
            const int r0 = kCellRows * y;
            if (maze.wall({x, y}, Direction::North)) {
                // The end is inclusive so that the wall also fills the corner tile shared with the
                // next cell: for x = 1 it covers columns 3 to 6.
                for (int c = c0; c <= c0 + kCellColumns; ++c) {
                    set_tile(c, r0, Tile::Wall);
                }
            }
            if (maze.wall({x, y}, Direction::West)) {
                for (int r = r0; r <= r0 + kCellRows; ++r) {
                    set_tile(c0, r, Tile::Wall);
                }
            }
        }
    }

    make_elevator();

    // Visits the first row below each horizontal cell border: 1, 5, 9 and so on to 57. Only floor
    // is replaced, so the elevator tiles already in row 1 stay.
    for (int r = 1; r < kRows - 1; r += kCellRows) {
        for (int c = 1; c < kColumns; ++c) {
            if (get_tile(c, r) == Tile::Floor && get_tile(c, r - 1) == Tile::Wall) {
                set_tile(c, r, r == 1 ? Tile::BackWall : Tile::Shelf);
            }
        }
    }

    make_entrance();
    pick_all_sprites();
}

Warehouse::Tile Warehouse::get_tile(int c, int r) const {
    return inside(c, r) ? cells[index(c, r)].tile : Tile::OutOfBounds;
}

Warehouse::Cell Warehouse::get_cell(int c, int r) const {
    return inside(c, r) ? cells[index(c, r)] : Cell{Tile::OutOfBounds, false, false, 0};
}

void Warehouse::set_tile(int c, int r, Tile t) {
    if (inside(c, r)) {
        cells[index(c, r)].tile = t;
    }
}

void Warehouse::set_visible(int c, int r, bool v) {
    if (!inside(c, r)) {
        return;
    }
    Cell& cell = cells[index(c, r)];
    cell.visible = v;
    if (v) {
        cell.seen = true;
    }
}

// Counting the outside as a match makes border tiles join up with the map's edge.
bool Warehouse::match_or_oob(int c, int r, Tile t) const {
    const Tile tile = get_tile(c, r);
    return tile == Tile::OutOfBounds || tile == t;
}

int Warehouse::sprite_id(Tile t, int mask) const {
    switch (t) {
        case Tile::Floor:
            return 4;
        case Tile::Wall:
            return 16 + mask;
        case Tile::BackWall:
            return kBackWallSprite;
        case Tile::Shelf:
            // The low two bits keep just the west and east neighbours. For the two-tile elevator
            // that gives sprite 2 on the left and 1 on the right.
            return 12 + (mask & 3);
        case Tile::Elevator:
            return mask & 3;
        case Tile::Entrance:
            return 4 + (mask & 3);
        default:
            return 0;
    }
}

// Reads the four neighbours' tile kinds, so they must be final by now. A wall on the map's top
// edge with walls on both sides and none below gets mask 1 + 2 + 4 = 7, sprite 23. On a back-wall
// tile another call draws again and may change the poster.
int Warehouse::pick_sprite(int c, int r) {
    if (!inside(c, r)) {
        return 0;
    }
    const Tile t = cells[index(c, r)].tile;
    int mask = 0;
    if (match_or_oob(c - 1, r, t)) {
        mask += 1;
    }
    if (match_or_oob(c + 1, r, t)) {
        mask += 2;
    }
    if (match_or_oob(c, r - 1, t)) {
        mask += 4;
    }
    if (match_or_oob(c, r + 1, t)) {
        mask += 8;
    }
    int sprite = sprite_id(t, mask);
    if (t == Tile::BackWall) {
        sprite += Util::uniform_int(rng, 0, 3);  // 0 plain, 1 to 3 one of the posters
    }
    cells[index(c, r)].sprite = sprite;
    return sprite;
}

void Warehouse::pick_all_sprites() {
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            pick_sprite(c, r);
        }
    }
}

// The two tiles between a random top-row cell's side borders: cell 0 gives columns 1 and 2, cell
// 14 gives 43 and 44.
void Warehouse::make_elevator() {
    const int c = Util::uniform_int(rng, 0, kMazeSize - 1);
    set_tile(kCellColumns * c + 1, 1, Tile::Elevator);
    set_tile(kCellColumns * c + 2, 1, Tile::Elevator);
}

// Columns 22 and 23 are the inner columns of bottom-row cell 7 (3 * 7 + 1 = 22), so the opening
// leads into a cell and not against a side wall.
void Warehouse::make_entrance() {
    set_tile(kEntranceColumn, kRows - 1, Tile::Entrance);
    set_tile(kEntranceColumn + 1, kRows - 1, Tile::Entrance);
}

bool Warehouse::walkable(double x, double y) const {
    int c = 0;
    int r = 0;
    if (!tile_at(x, y, c, r)) {
        return false;
    }
    const Tile t = cells[index(c, r)].tile;
    return t == Tile::Floor || t == Tile::Entrance;
}

// Tests the box as moved by (dx, dy), so a step can be tried before it is taken. Checking the
// corners is enough up to 16 pixels a side, as no whole tile then fits between them.
bool Warehouse::box_walkable(const Rect& box, double dx, double dy) const {
    return walkable(box.left + dx, box.top + dy) && walkable(box.left + dx, box.bottom + dy) &&
           walkable(box.right + dx, box.top + dy) && walkable(box.right + dx, box.bottom + dy);
}

bool Warehouse::box_visible(const Rect& box) const {
    const double corners[4][2] = {
        {box.left, box.top}, {box.right, box.top}, {box.left, box.bottom}, {box.right, box.bottom}};
    // One visible corner is enough, and corners outside the map are skipped.
    for (const auto& corner : corners) {
        int c = 0;
        int r = 0;
        if (tile_at(corner[0], corner[1], c, r) && cells[index(c, r)].visible) {
            return true;
        }
    }
    return false;
}

void Warehouse::draw(Graphics& g, int cam_x, int cam_y, bool reveal_all) const {
    for (int r = 0; r < kRows; ++r) {
        const int y = kTileSize * r - cam_y;
        for (int c = 0; c < kColumns; ++c) {
            const Cell& cell = cells[index(c, r)];
            // Unseen tiles are left untouched, so whatever was drawn before shows there.
            if (!reveal_all && !cell.seen) {
                continue;
            }
            const int x = kTileSize * c - cam_x;
            sprites.draw(g, cell.sprite, x, y);
            // Also applies under reveal_all, which shows unseen tiles but leaves them fogged.
            if (!cell.visible) {
                g.draw_rect({x, y}, {x + kTileSize, y + kTileSize}, kFogColor, true);
            }
        }
    }
}

// Scans each octant in rows going away from the viewer, from the axis (col 0) to the diagonal (col
// = row). Nearer rows come first, so the shadows a tile is tested against are already in the line.
void Warehouse::calculate_visibility(int c0, int r0) {
    for (Cell& cell : cells) {
        cell.visible = false;
    }
    // The scan starts at row 1 and never visits the viewer's own tile.
    set_visible(c0, r0, true);

    ShadowLine line;
    for (const OctantTransform& octant : kOctants) {
        line.shadows.clear();
        for (int row = 1; row <= kSightRows; ++row) {
            for (int col = 0; col <= row; ++col) {
                const int dx = octant.dx_row * row + octant.dx_col * col;
                const int dy = octant.dy_row * row + octant.dy_col * col;
                // Makes the view round: in row 10, col 4 is in reach (116) and col 5 is not (125).
                // Tiles beyond the radius throw no shadow.
                if (dx * dx + dy * dy > kSightRadiusSquared) {
                    continue;
                }
                // The widest slopes the tile spans, from its near-axis side at the far edge to its
                // other side at the near edge: row 2, col 1 covers 1/3 to 1.
                const Shadow projection{static_cast<double>(col) / (row + 1),
                                        static_cast<double>(col + 1) / row};
                // Wide arithmetic: the viewer may stand anywhere, even far outside the map.
                const long long c = static_cast<long long>(c0) + dx;
                const long long r = static_cast<long long>(r0) + dy;
                const bool in_map = inside(c, r);
                if (line.is_shadowed(projection)) {
                    if (in_map) {
                        // Axis and diagonal tiles belong to two octants, and the one scanned later
                        // decides visible.
                        cells[index(static_cast<int>(c), static_cast<int>(r))].visible = false;
                    }
                } else if (!in_map) {
                    // The outside blocks sight as a wall does.
                    line.add(projection);
                } else {
                    Cell& cell = cells[index(static_cast<int>(c), static_cast<int>(r))];
                    cell.visible = true;
                    cell.seen = true;
                    // The wall is marked visible before its shadow is added, so it can be seen
                    // itself while hiding what lies behind it.
                    if (opaque(cell.tile)) {
                        line.add(projection);
                    }
                }
            }
        }
    }
}
