// Prints the warehouse of a seed as text, one character per tile:
//   .  floor      #  wall      =  back wall      s  shelf      E  elevator      D  entrance
// With a viewer tile, also prints what can be seen from it: tiles in sight keep their
// character, tiles out of sight are blank and the viewer is '@'.
//
//   warehouse_print SEED [COLUMN ROW]
#define SDL_MAIN_HANDLED

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/warehouse.h"

namespace {

char tile_char(Warehouse::Tile t) {
    switch (t) {
        case Warehouse::Tile::Floor:
            return '.';
        case Warehouse::Tile::Wall:
            return '#';
        case Warehouse::Tile::BackWall:
            return '=';
        case Warehouse::Tile::Shelf:
            return 's';
        case Warehouse::Tile::Elevator:
            return 'E';
        case Warehouse::Tile::Entrance:
            return 'D';
        default:
            return '?';
    }
}

bool parse_long(const char* text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text, &end, 0);
    return end != text && *end == '\0';
}

void print_map(const Warehouse& map, bool sight, int viewer_c, int viewer_r) {
    for (int r = 0; r < Warehouse::kRows; ++r) {
        std::string line;
        for (int c = 0; c < Warehouse::kColumns; ++c) {
            const Warehouse::Cell cell = map.get_cell(c, r);
            if (sight && c == viewer_c && r == viewer_r) {
                line += '@';
            } else if (sight && !cell.visible) {
                line += ' ';
            } else {
                line += tile_char(cell.tile);
            }
        }
        std::printf("%s\n", line.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    long long seed = 0;
    long long c = 0;
    long long r = 0;
    const bool sight = argc == 4;
    if ((argc != 2 && !sight) || !parse_long(argv[1], seed) ||
        (sight && (!parse_long(argv[2], c) || !parse_long(argv[3], r) || c < -1000 || c > 1000 ||
                   r < -1000 || r > 1000))) {
        std::fprintf(stderr, "usage: %s SEED [COLUMN ROW]\n",
                     argc > 0 ? argv[0] : "warehouse_print");
        return 2;
    }
    Warehouse map(static_cast<unsigned long>(seed));
    if (sight) {
        map.calculate_visibility(static_cast<int>(c), static_cast<int>(r));
    }
    print_map(map, sight, static_cast<int>(c), static_cast<int>(r));
    return 0;
}
