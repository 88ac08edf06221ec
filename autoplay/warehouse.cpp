/*
 * Chooses the keys to hold and tap on each warehouse frame, working only from the maze's current
 * contents. A frame first deals with being blocked and with workers close enough to talk to. Only
 * then does it refresh the danger map, check whether the breadth-first search from the player's
 * tile is still valid, and pick one goal: flee, leave, recruit, explore or roam. The search is
 * shared by those goals and grows only as far as the chosen one needs. Danger must be updated
 * before the search is prepared, and a goal must have been reached by the search before its first
 * step is looked up.
 */
#include "autoplay/warehouse.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "autoplay/frame_driver.h"
#include "engine/rect.h"
#include "engine/util.h"
#include "game/direction.h"
#include "game/maze_screen.h"

namespace autoplay {

namespace {

constexpr int kColumns = Warehouse::kColumns;
constexpr int kRows = Warehouse::kRows;
constexpr int kTiles = kColumns * kRows;
constexpr double kTolerance = 0.6;  // half a step of the player at 16 ms
constexpr SDL_Scancode kNone = SDL_SCANCODE_UNKNOWN;

// The change of tile index that a step in each of kDirections makes.
constexpr std::array<int, 4> kIndexSteps = [] {
    // With the directions in the order up, right, down, left this gives -kColumns, 1, kColumns,
    // -1. Bit k of an exits mask and entry k here must mean the same direction, so both are built
    // from kDirections.
    std::array<int, 4> steps{};
    for (std::size_t k = 0; k < steps.size(); ++k) {
        steps[k] = direction_step(kDirections[k]).dx + kColumns * direction_step(kDirections[k]).dy;
    }
    return steps;
}();

bool inside(int c, int r) {
    return c >= 0 && c < kColumns && r >= 0 && r < kRows;
}

int index_of(int c, int r) {
    return c + kColumns * r;
}

// Relies on the map storing its cells row by row, in the order index_of gives. The index must
// already be on the map.
bool seen(const MazeScreen& maze, int i) {
    return maze.warehouse.cells[static_cast<std::size_t>(i)].seen;
}

}  // namespace

void WarehouseBot::reset(std::uint64_t serial) {
    roam_goal = Tile{-1, -1};
    stuck_frames = 0;
    unstick_frames = 0;
    waiting = 0;
    flee_frames = 0;
    bold_frames = 0;
    progress_x = 0;
    progress_y = 0;
    buster_still.clear();
    buster_last.clear();
    // A new serial drops the cached level even if the new screen happens to live at the same
    // address as the old one, which the pointer comparison in play could not tell apart.
    if (serial != level_serial) {
        level_serial = serial;
        level = nullptr;
    }
}

void WarehouseBot::prepare_level(const MazeScreen& maze) {
    level = &maze;
    exits.assign(kTiles, 0);
    under_elevator.assign(kTiles, 0);
    auto walkable = [&](int c, int r) {
        return maze.warehouse.walkable(Warehouse::tile_centre(c), Warehouse::tile_centre(r));
    };
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // Bit k is set when the neighbour in direction k can be walked on: up and right open
            // gives 1 + 2 = 3. The searches follow these bits without a bounds check, so a set bit
            // must never lead off the map.
            std::uint8_t mask = 0;
            for (int k = 0; k < 4; ++k) {
                const DirectionStep step = direction_step(kDirections[k]);
                if (walkable(c + step.dx, r + step.dy)) {
                    mask = static_cast<std::uint8_t>(mask | (1 << k));
                }
            }
            exits[static_cast<std::size_t>(index_of(c, r))] = mask;
            under_elevator[static_cast<std::size_t>(index_of(c, r))] =
                maze.warehouse.get_tile(c, r - 1) == Warehouse::Tile::Elevator ? 1 : 0;
        }
    }
    // The starting values -2 and -1 are ones update_danger never computes, so its first pass sees
    // a change for each manager, even one outside the map (tile -1). The arrays are sized once per
    // level and indexed by position in buster_list, so that list must not grow while the level
    // stays the same.
    buster_tile.assign(maze.buster_list.size(), -2);
    buster_chasing.assign(maze.buster_list.size(), -1);
    buster_distance.assign(maze.buster_list.size(), std::vector<int>(kTiles, kFar));
    danger.assign(kTiles, kFar);
    ++danger_version;
    route.valid = false;
    route.steps.assign(kTiles, -1);
    route.parent.assign(kTiles, -1);
    route.position.assign(kTiles, -1);
    wanted.assign(kTiles, 0);
}

// Breadth-first flood over the exits masks. All steps cost 1, so the first distance a tile gets is
// its shortest and it is queued only once. A negative start leaves the whole map at kFar, so a
// manager outside the map endangers no tile.
void WarehouseBot::distances_from(int start, std::vector<int>& distance) {
    std::fill(distance.begin(), distance.end(), kFar);
    if (start < 0) {
        return;
    }
    distance[static_cast<std::size_t>(start)] = 0;
    queue.clear();
    queue.push_back(start);
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const int t = queue[q];
        const int d = distance[static_cast<std::size_t>(t)] + 1;
        const unsigned mask = exits[static_cast<std::size_t>(t)];
        for (int k = 0; k < 4; ++k) {
            if (!(mask & (1u << k))) {
                continue;
            }
            const int n = t + kIndexSteps[static_cast<std::size_t>(k)];
            int& nd = distance[static_cast<std::size_t>(n)];
            if (nd > d) {
                nd = d;
                queue.push_back(n);
            }
        }
    }
}

// Managers in sight chase the player at a little more than the player's speed; the others
// wander slowly. A manager in sight who has stood still for a while is stuck behind a wall
// while chasing: no faster than one who wanders. A tile's danger is its distance from the
// nearest wandering manager, or from the nearest chasing one less two.
void WarehouseBot::update_danger(const MazeScreen& maze) {
    bool changed = false;
    for (std::size_t k = 0; k < maze.buster_list.size(); ++k) {
        const Buster& buster = maze.buster_list[k];
        const int c = Warehouse::tile_index(buster.x);
        const int r = Warehouse::tile_index(buster.y);
        const int tile = inside(c, r) ? index_of(c, r) : -1;
        // More than 20 frames without moving counts as stuck. The counts come from play, which
        // updates them earlier in the same frame.
        const bool stuck = k < buster_still.size() && buster_still[k] > 20;
        const int chasing = maze.warehouse.box_visible(buster.collision_box()) && !stuck ? 1 : 0;
        // Flooding the map is the costly part, so it is repeated only when the manager enters
        // another tile. A switch between chasing and wandering reuses the distances and only
        // merges them again below.
        if (tile != buster_tile[k]) {
            buster_tile[k] = tile;
            distances_from(tile, buster_distance[k]);
            changed = true;
        }
        if (chasing != buster_chasing[k]) {
            buster_chasing[k] = chasing;
            changed = true;
        }
    }
    if (!changed) {
        return;
    }
    // The new version number is what makes prepare_route throw away a search made with the old
    // danger values.
    ++danger_version;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kTiles); ++i) {
        int chase = kFar;
        int wander = kFar;
        for (std::size_t k = 0; k < buster_distance.size(); ++k) {
            const int d = buster_distance[k][i];
            if (buster_chasing[k]) {
                chase = std::min(chase, d);
            } else {
                wander = std::min(wander, d);
            }
        }
        // A chasing manager 5 tiles away counts as 3 and a wandering one 4 tiles away as 4, so the
        // tile's danger is 3. On a chaser's own tile the value is -2. The kFar test keeps "no
        // chaser gets here" at exactly kFar.
        danger[i] = std::min(chase >= kFar ? kFar : chase - 2, wander);
    }
}

// Keeps the search of earlier frames while its inputs are unchanged, and otherwise starts it again
// from the player's tile. The bold and leaving flags are inputs too, because they change which
// tiles expand lets through.
void WarehouseBot::prepare_route(const MazeScreen& maze, int here, bool leaving, bool bold) {
    Route& r = route;
    bool valid = r.valid && r.here == here && r.leaving == leaving && r.bold == bold &&
                 r.danger_version == danger_version;
    if (valid) {
        // A frontier tile was not expanded because it was unseen. Once it has been seen the search
        // should pass through it, and tiles already ordered after it may be nearer than recorded,
        // so the search starts again.
        for (int f : r.frontier) {
            if (seen(maze, f)) {
                valid = false;
                break;
            }
        }
    }
    if (valid) {
        return;
    }
    r.valid = true;
    r.here = here;
    r.leaving = leaving;
    r.bold = bold;
    r.danger_version = danger_version;
    // Only steps is cleared. The parent and position entries are stale wherever steps is -1 and
    // must not be read there.
    std::fill(r.steps.begin(), r.steps.end(), -1);
    r.order.clear();
    r.frontier.clear();
    r.head = 0;
    r.elevator_from = 0;
    r.unseen_from = 0;
    // With the player off the map the order stays empty, and expand reports the end of the search
    // at once.
    if (here >= 0) {
        r.steps[static_cast<std::size_t>(here)] = 0;
        r.parent[static_cast<std::size_t>(here)] = -1;
        r.position[static_cast<std::size_t>(here)] = 0;
        r.order.push_back(here);
    }
}

bool WarehouseBot::expand(const MazeScreen& maze) {
    Route& r = route;
    if (r.head >= r.order.size()) {
        return false;
    }
    const int t = r.order[r.head++];
    const int s = r.steps[static_cast<std::size_t>(t)];
    // Unseen tiles are the edge of exploration: reached, but not walked through, except on
    // the way out (the elevator is known to be in the top wall).
    if (s > 0 && !r.leaving && !seen(maze, t)) {
        r.frontier.push_back(t);
        // One tile was used up although no neighbour was added, so this still counts as progress.
        // Returning false would end the search with other tiles left to expand.
        return true;
    }
    // Normally tiles with danger up to 2 are closed: within 2 steps of a wandering manager or 4 of
    // a chasing one. When bold, only danger 0 or less is closed: a wanderer's own tile, or within
    // 2 steps of a chaser. The player's own tile is not tested, so the search can start in danger.
    const int limit = r.bold ? 0 : 2;
    const unsigned mask = exits[static_cast<std::size_t>(t)];
    for (int k = 0; k < 4; ++k) {
        if (!(mask & (1u << k))) {
            continue;
        }
        const int n = t + kIndexSteps[static_cast<std::size_t>(k)];
        const std::size_t ni = static_cast<std::size_t>(n);
        if (r.steps[ni] >= 0 || danger[ni] <= limit) {
            continue;
        }
        r.steps[ni] = s + 1;
        r.parent[ni] = t;
        r.position[ni] = static_cast<int>(r.order.size());
        r.order.push_back(n);
    }
    return true;
}

bool WarehouseBot::reached(const MazeScreen& maze, std::size_t i) {
    // A loop, because one expansion may add no tile at all.
    while (route.order.size() <= i) {
        if (!expand(maze)) {
            return false;
        }
    }
    return true;
}

void WarehouseBot::complete(const MazeScreen& maze) {
    while (expand(maze)) {
    }
}

// Follows the parents back from the goal until the tile whose parent is the start. For a path A,
// B, C from A, the goal C has parent B, B has parent A, and B is returned. The goal must have been
// reached by the current search, or the parents are stale.
WarehouseBot::Tile WarehouseBot::first_step(Tile goal, Tile here) const {
    int at = index_of(goal.c, goal.r);
    const int start = index_of(here.c, here.r);
    while (route.parent[static_cast<std::size_t>(at)] != start &&
           route.parent[static_cast<std::size_t>(at)] >= 0) {
        at = route.parent[static_cast<std::size_t>(at)];
    }
    return Tile{at % kColumns, at / kColumns};
}

SDL_Scancode WarehouseBot::steer(const MazeScreen& maze, Tile from, Tile to) const {
    const double cx = Warehouse::tile_centre(from.c);
    const double cy = Warehouse::tile_centre(from.r);
    const double x = maze.player.x;
    const double y = maze.player.y;
    // Before moving along one axis the player is brought onto the centre line of the other, so as
    // not to catch on a wall corner. The tolerance stops a to and fro about the line: from 1.0
    // off, a step of 1.2 ends 0.2 past it, which is close enough.
    if (to.c != from.c) {
        if (std::abs(y - cy) > kTolerance) {
            return y < cy ? SDL_SCANCODE_DOWN : SDL_SCANCODE_UP;
        }
        return to.c > from.c ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT;
    }
    if (std::abs(x - cx) > kTolerance) {
        return x < cx ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT;
    }
    return to.r > from.r ? SDL_SCANCODE_DOWN : SDL_SCANCODE_UP;
}

// Corrects x first, then y, and returns kNone once both are within the tolerance. The elevator
// branch of play uses that kNone as its sign that the player is in place.
SDL_Scancode WarehouseBot::centre_on(const MazeScreen& maze, Tile tile) const {
    const double cx = Warehouse::tile_centre(tile.c);
    const double cy = Warehouse::tile_centre(tile.r);
    if (std::abs(maze.player.x - cx) > kTolerance) {
        return maze.player.x < cx ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT;
    }
    if (std::abs(maze.player.y - cy) > kTolerance) {
        return maze.player.y < cy ? SDL_SCANCODE_DOWN : SDL_SCANCODE_UP;
    }
    return kNone;
}

void WarehouseBot::go_to(const MazeScreen& maze, FrameDriver& keys, Tile goal, Tile here) {
    // Having somewhere to walk ends a wait, so only an unbroken run of blocked frames can set off
    // the flight in play.
    waiting = 0;
    if (goal == here) {
        keys.hold_only(centre_on(maze, here));
    } else {
        keys.hold_only(steer(maze, here, first_step(goal, here)));
    }
}

void WarehouseBot::play(const MazeScreen& maze, FrameDriver& keys, std::mt19937& rng,
                        std::uint64_t screen_frames) {
    if (&maze != level) {
        prepare_level(maze);
    }
    // Capped before the cast, so that a very long stay still counts as time up instead of turning
    // negative.
    const int play_ms = static_cast<int>(std::min<std::uint64_t>(
        screen_frames * options.frame_ms, static_cast<std::uint64_t>(INT_MAX)));
    const MazePlayer& player = maze.player;
    const Tile here{Warehouse::tile_index(player.x), Warehouse::tile_index(player.y)};

    // Blocked for a while (a misjudged corner): walk somewhere else for a moment.
    const bool moved = player.x != last_x || player.y != last_y;
    last_x = player.x;
    last_y = player.y;
    if (unstick_frames > 0) {
        activity = "unstick";
        --unstick_frames;
        keys.hold_only(unstick_key);
        return;
    }
    // Standing on purpose, as when waiting, does not count as blocked; only trying to walk without
    // changing position does.
    stuck_frames = moved || player.moving == MazeChar::kStanding ? 0 : stuck_frames + 1;
    // The 31st blocked frame in a row picks a random arrow. It is held on this frame and for the
    // drawn number of frames after it, during which the rest of play is skipped.
    if (stuck_frames > 30) {
        stuck_frames = 0;
        unstick_frames = Util::uniform_int(rng, 5, 20);
        unstick_key = arrow_key(kDirections[Util::uniform_int(rng, 0, 3)]);
        keys.hold_only(unstick_key);
        return;
    }

    // How long each manager has stood still.
    buster_still.resize(maze.buster_list.size(), 0);
    buster_last.resize(maze.buster_list.size(), std::make_pair(0.0, 0.0));
    for (std::size_t k = 0; k < maze.buster_list.size(); ++k) {
        const std::pair<double, double> at{maze.buster_list[k].x, maze.buster_list[k].y};
        // An exact comparison is enough, as any movement changes the position. This has to run
        // before update_danger, which reads the counts.
        buster_still[k] = at == buster_last[k] ? buster_still[k] + 1 : 0;
        buster_last[k] = at;
    }

    const bool leaving = options.leave_warehouse && (maze.union_workers() >= options.max_recruits ||
                                                     play_ms >= options.warehouse_play_ms);

    // A worker who has not joined is in reach in some direction: face them and talk.
    if (maze.union_workers() < options.max_recruits) {
        // Comes before the danger check and the way to the elevator, so a worker in reach is
        // talked to even with a manager near or time up. Once enough have joined the loop is
        // skipped.
        for (const Worker& worker : maze.worker_list) {
            if (worker.joined || !maze.warehouse.box_visible(worker.collision_box())) {
                continue;
            }
            for (int d = 0; d < 4; ++d) {
                if (worker.draw_box().intersect(player.target(kDirections[d]))) {
                    activity = "talk";
                    keys.hold_only(arrow_key(kDirections[d]));
                    keys.tap(SDL_SCANCODE_SPACE);
                    return;
                }
            }
        }
    }

    update_danger(maze);
    // Hardly moved for five seconds (cornered by a manager who stands in the way): go on
    // regardless for a while, even at the risk of being caught.
    if (screen_frames % 300 == 0) {
        const double moved_far = std::abs(player.x - progress_x) + std::abs(player.y - progress_y);
        // Set at frame 300 and counted down from that same frame, the 300 is used up by frame 599
        // if no early return intervenes. The check at frame 600 can then renew it if the player is
        // still hemmed in.
        if (moved_far < 24 && bold_frames == 0) {
            bold_frames = 300;
        }
        progress_x = player.x;
        progress_y = player.y;
    }
    if (bold_frames > 0) {
        --bold_frames;
    }

    // The search from the player's tile over walkable tiles kept clear of the managers.
    const bool here_inside = inside(here.c, here.r);
    const int here_index = here_inside ? index_of(here.c, here.r) : -1;
    // Must follow update_danger and the bold countdown, since both decide whether the old search
    // still holds.
    prepare_route(maze, here_index, leaving, bold_frames > 0);
    auto danger_at = [&](Tile t) { return danger[static_cast<std::size_t>(index_of(t.c, t.r))]; };
    auto tile_at = [](int i) { return Tile{i % kColumns, i / kColumns}; };

    // A manager close by, or no way on for a while: get away to the reachable tile farthest
    // from every manager, which also takes the player out of a chasing manager's sight.
    if (waiting > 60) {
        waiting = 0;
        flee_frames = 120;
    }
    // Being bold switches fleeing off altogether; otherwise the player would turn back as soon as
    // a manager came near.
    if (here_inside && bold_frames == 0 && (danger_at(here) <= 2 || flee_frames > 0)) {
        activity = "flee";
        if (flee_frames > 0) {
            --flee_frames;
        }
        // Fleeing compares the tiles in reach with one another, so here the search has to run to
        // its end.
        complete(maze);
        Tile best = here;
        double best_score = danger_at(here);
        for (int i : route.order) {
            // Distance from managers is weighed against the walk: danger 10 at 5 steps scores 8.5
            // and beats danger 12 at 15 steps, which scores 7.5. Above 40 more danger distance
            // earns nothing, so tiles no manager can reach do not draw the player across the whole
            // map.
            const double score = std::min(danger[static_cast<std::size_t>(i)], 40) -
                                 0.3 * route.steps[static_cast<std::size_t>(i)];
            if (score > best_score) {
                best_score = score;
                best = tile_at(i);
            }
        }
        if (best != here) {
            go_to(maze, keys, best, here);
            return;
        }
        // Nowhere safe in reach: step to the neighbour farthest from the managers.
        Tile away = here;
        const unsigned mask = exits[static_cast<std::size_t>(here_index)];
        for (int k = 0; k < 4; ++k) {
            const DirectionStep step = direction_step(kDirections[k]);
            const Tile n{here.c + step.dx, here.r + step.dy};
            // The mask is tested first, so danger_at is not asked about a tile beyond an exit that
            // is closed. These neighbours may be closed to the search and have no parent, which is
            // why steer is called directly instead of go_to.
            if ((mask & (1u << k)) && danger_at(n) > danger_at(away)) {
                away = n;
            }
        }
        if (away != here) {
            keys.hold_only(steer(maze, here, away));
            return;
        }
    }

    // The code below indexes arrays by the player's tile and expects the search to have a start,
    // so it must not run with the player off the map.
    if (!here_inside) {
        keys.hold_only(SDL_SCANCODE_UP);
        return;
    }

    if (leaving) {
        activity = "leave";
        // Under the elevator, facing north: the action button takes the elevator.
        for (std::size_t i = route.elevator_from; reached(maze, i); ++i) {
            const int at = route.order[i];
            if (!under_elevator[static_cast<std::size_t>(at)]) {
                route.elevator_from = i + 1;
                continue;
            }
            const Tile t = tile_at(at);
            if (t == here) {
                // The action button is tapped only once the player is centred; until then the
                // frame goes to lining up.
                const SDL_Scancode align = centre_on(maze, here);
                if (align != kNone) {
                    keys.hold_only(align);
                } else {
                    keys.hold_only(SDL_SCANCODE_UP);
                    keys.tap(SDL_SCANCODE_SPACE);
                }
            } else {
                go_to(maze, keys, t, here);
            }
            return;
        }
        activity = "wait";
        // Reached only when the search has run out without finding the elevator. After 61 such
        // frames play switches to fleeing, which may draw the manager away or open another way.
        ++waiting;
        keys.hold_only(kNone);  // the way is blocked by a manager: wait
        return;
    }

    // The nearest visible worker who has not joined: the first of their tiles the search
    // reaches.
    std::size_t wanted_count = 0;
    int nearest = -1;
    for (const Worker& worker : maze.worker_list) {
        if (worker.joined || !maze.warehouse.box_visible(worker.collision_box())) {
            continue;
        }
        const int c = Warehouse::tile_index(worker.x);
        const int r = Warehouse::tile_index(worker.y);
        if (inside(c, r)) {
            const int i = index_of(c, r);
            // Marking tiles lets the search be checked against several workers with one lookup per
            // tile. A worker whose tile is too close to a manager may be marked and still never be
            // reached.
            wanted[static_cast<std::size_t>(i)] = 1;
            ++wanted_count;
            if (route.steps[static_cast<std::size_t>(i)] >= 0) {
                // Reached already; the one reached first comes first in the order.
                const int pos = route.position[static_cast<std::size_t>(i)];
                if (nearest < 0 || pos < nearest) {
                    nearest = pos;
                }
            }
        }
    }
    if (wanted_count > 0 && nearest < 0) {
        // None reached yet: search on until the first of them is.
        for (std::size_t i = route.order.size(); nearest < 0 && reached(maze, i); ++i) {
            if (wanted[static_cast<std::size_t>(route.order[i])]) {
                nearest = static_cast<int>(i);
            }
        }
    }
    if (wanted_count > 0) {
        // The marks outlive the frame, so they are cleared here. Going through the whole worker
        // list, joined or hidden ones included, covers at least the tiles marked above.
        for (const Worker& worker : maze.worker_list) {
            const int c = Warehouse::tile_index(worker.x);
            const int r = Warehouse::tile_index(worker.y);
            if (inside(c, r)) {
                wanted[static_cast<std::size_t>(index_of(c, r))] = 0;
            }
        }
    }
    if (nearest >= 0) {
        activity = "recruit";
        // Heads for the worker's own tile; the talk branch takes over on a later frame, as soon as
        // the worker is in reach.
        go_to(maze, keys, tile_at(route.order[static_cast<std::size_t>(nearest)]), here);
        return;
    }
    // The nearest floor never seen.
    for (std::size_t i = route.unseen_from; reached(maze, i); ++i) {
        const int at = route.order[i];
        if (seen(maze, at)) {
            // Skipping for good relies on a seen tile staying seen while the route is kept.
            route.unseen_from = i + 1;
            continue;
        }
        activity = "explore";
        go_to(maze, keys, tile_at(at), here);
        return;
    }
    activity = "roam";
    // Everything seen: roam to random places to meet the workers who wander out of sight.
    bool goal_reachable = false;
    if (roam_goal.c >= 0) {
        const std::size_t g = static_cast<std::size_t>(index_of(roam_goal.c, roam_goal.r));
        // Searches only until the goal is found. If managers have closed the way, the search runs
        // out and a new goal is drawn below.
        while (route.steps[g] < 0 && expand(maze)) {
        }
        goal_reachable = route.steps[g] >= 0;
    }
    if (roam_goal.c < 0 || roam_goal == here || screen_frames % 1500 == 0 || !goal_reachable) {
        // The whole search is needed so that the draw covers each tile in reach. The order holds
        // at least the player's own tile, so the upper bound is never below 0, and the drawn goal
        // has a valid parent chain for go_to.
        complete(maze);
        roam_goal = tile_at(route.order[static_cast<std::size_t>(
            Util::uniform_int(rng, 0, static_cast<int>(route.order.size()) - 1))]);
    }
    go_to(maze, keys, roam_goal, here);
}

}  // namespace autoplay
