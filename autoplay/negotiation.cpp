#include "autoplay/negotiation.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "autoplay/frame_driver.h"
#include "engine/rect.h"
#include "game/boss_screen.h"
#include "game/direction.h"
#include "game/ruduz.h"

namespace autoplay {

namespace {

constexpr int kHorizon = 50;  // frames of look-ahead
// The frames after which a plan may turn to its second direction.
constexpr int kEarlyTurn = 6;
constexpr int kLateTurn = 16;
// A bottle this high has passed every place the boss's face can be.
constexpr double kPastTheBoss = -20;
// The moves of a plan, in the order they are tried: standing still (none), then walking west,
// east, north and south.
constexpr int kMoves = 5;
constexpr Direction kWalks[kMoves - 1] = {Direction::West, Direction::East, Direction::North,
                                          Direction::South};

// The middle of the part of the boss's face that a bottle hurts, from the face's top-left
// corner.
double target_middle_x() {
    const Rect target = Ruduz::bottle_target(Ruduz::Point{});
    return (target.left + target.right) / 2;
}
double target_middle_y() {
    const Rect target = Ruduz::bottle_target(Ruduz::Point{});
    return (target.top + target.bottom) / 2;
}

}  // namespace

void NegotiationBot::play(const BossScreen& boss, FrameDriver& keys) {
    const int frame_ms = static_cast<int>(options.frame_ms);
    const double dt = options.frame_ms / 1000.0;
    const double px = boss.player.x;
    const double py = boss.player.y;
    const int boss_time = boss.boss.time;
    // How far a bottle flies and the organiser walks in a frame.
    const double bottle_step = BossScreen::kBottleSpeed * options.frame_ms;
    const double step = BossScreen::kPlayerSpeed * options.frame_ms;
    // The organiser's hit box and walk area, as offsets and bounds.
    const Rect hit = BossScreen::Player::hit_box(0, 0);
    double low_x = -1e9;
    double low_y = -1e9;
    double high_x = 1e9;
    double high_y = 1e9;
    BossScreen::Player::keep_in_walk_area(low_x, low_y);
    BossScreen::Player::keep_in_walk_area(high_x, high_y);

    // Throw when a bottle thrown now meets the boss's target on its way up.
    if (options.throw_bottles && boss.throw_cooldown < 0 && boss_time >= options.first_throw_ms) {
        const double y0 = py - BossScreen::kThrowHeight;
        for (int j = 1; y0 - bottle_step * j > kPastTheBoss; ++j) {
            const double by = y0 - bottle_step * j;
            const Ruduz::Point face = Ruduz::path_at(boss_time + frame_ms * j);
            if (Ruduz::bottle_target(face).contains(px, by)) {
                keys.tap(SDL_SCANCODE_SPACE);
                break;
            }
        }
    }
    if (!options.dodge) {
        keys.hold_only(SDL_SCANCODE_UNKNOWN);
        return;
    }

    // Where to stand: at the bottom of the walk area, under the place the boss will be when a
    // bottle thrown from there reaches him (at the middle height of his path).
    const double want_y = high_y;
    const double target_y = Ruduz::kPathCentre.y + target_middle_y();
    const int flight =
        static_cast<int>((want_y - BossScreen::kThrowHeight - target_y) / bottle_step);
    const Ruduz::Point aim = Ruduz::path_at(boss_time + frame_ms * flight);
    const double want_x = std::clamp(aim.x + target_middle_x(), low_x, high_x);

    // Coins that matter in the look-ahead, and the gold that the eyes are about to fire.
    coins.clear();
    const double reach = 1.6 * kHorizon + 30;
    for (const BossScreen::Bullet& b : boss.bullets) {
        const double ex = b.x + b.vx * dt * kHorizon;
        const double ey = b.y + b.vy * dt * kHorizon;
        if (std::min(b.x, ex) > px + reach || std::max(b.x, ex) < px - reach ||
            std::min(b.y, ey) > py + reach || std::max(b.y, ey) < py - reach) {
            continue;
        }
        coins.push_back(Coin{b.x, b.y, b.vx, b.vy, 1, true});
    }
    for (const auto& wave : boss.waves) {
        const auto* gold = dynamic_cast<const BossScreen::GoldWave*>(wave.get());
        if (!gold) {
            continue;
        }
        int timer = gold->timer;
        int count = gold->count;
        bool alternate = gold->alternate;
        for (int j = 1; j <= kHorizon && count > 0; ++j) {
            timer += frame_ms;
            const Ruduz::Point face = Ruduz::path_at(boss_time + frame_ms * j);
            while (timer > gold->interval && count > 0) {
                timer -= gold->interval;
                --count;
                alternate = !alternate;
                const BossScreen::Bullet shot = BossScreen::GoldWave::shot(face, alternate);
                if (std::abs(shot.x - px) < reach) {
                    coins.push_back(Coin{shot.x, shot.y, shot.vx, shot.vy, j + 1, true});
                }
            }
        }
    }

    // Plans: one direction for a while, then another; the one that stays clear and ends
    // nearest the wanted place wins.
    if (plans.empty()) {
        for (int a = 0; a < kMoves; ++a) {
            plans.push_back(Plan{a, kHorizon, a});
            for (int k : {kEarlyTurn, kLateTurn}) {
                for (int b = 0; b < kMoves; ++b) {
                    if (b != a) {
                        plans.push_back(Plan{a, k, b});
                    }
                }
            }
        }
    }
    const double margin = 3;
    // Each move's step in x and y.
    double move_x[kMoves] = {0};
    double move_y[kMoves] = {0};
    for (int a = 1; a < kMoves; ++a) {
        move_x[a] = direction_step(kWalks[a - 1]).dx;
        move_y[a] = direction_step(kWalks[a - 1]).dy;
    }

    // Where the coins are in each frame of the look-ahead, leaving out those at least 14 px
    // (the widest gap that costs) from every place the organiser can be by then.
    const bool in_area = px >= low_x && px <= high_x && py >= low_y && py <= high_y;
    near.clear();
    first_near.assign(kHorizon + 2, 0);
    {
        // Coins whose whole path keeps away from the widest reach are left out at once.
        const double walk = in_area ? kHorizon * step + 15 : 1e9;
        for (Coin& c : coins) {
            const double t = (kHorizon - c.from + 1) * dt;
            const double ex = c.x + c.vx * t;
            const double ey = c.y + c.vy * t;
            c.near = !(std::max(c.x, ex) < px + hit.left - walk ||
                       std::min(c.x, ex) > px + hit.right + walk ||
                       std::max(c.y, ey) < py + hit.top - walk ||
                       std::min(c.y, ey) > py + hit.bottom + walk);
        }
    }
    for (int k = 1; k <= kHorizon; ++k) {
        first_near[static_cast<std::size_t>(k)] = near.size();
        const double walk = in_area ? k * step + 15 : 1e9;
        for (const Coin& c : coins) {
            if (k < c.from || !c.near) {
                continue;
            }
            const double t = (k - c.from + 1) * dt;
            const double cx = c.x + c.vx * t;
            const double cy = c.y + c.vy * t;
            if (cx < px + hit.left - walk || cx > px + hit.right + walk ||
                cy < py + hit.top - walk || cy > py + hit.bottom + walk) {
                continue;
            }
            near.push_back(Position{cx, cy});
        }
    }
    first_near[kHorizon + 1] = near.size();

    // Plans that begin alike are followed together until they part: a plan's state at frame
    // k depends only on its moves before k.
    struct State {
        double x, y, cost;
        int hurt;
        bool done;  // a hit was certain: the plan stopped there
    };
    auto follow = [&](State state, int action, int from, int to) {
        for (int k = from; k <= to && !state.done; ++k) {
            // Coins move and are tested before the organiser's own step of the frame.
            const bool vulnerable = state.hurt <= 0;
            const double left = state.x + hit.left;
            const double right = state.x + hit.right;
            const double top = state.y + hit.top;
            const double bottom = state.y + hit.bottom;
            const std::size_t end = first_near[static_cast<std::size_t>(k) + 1];
            for (std::size_t n = first_near[static_cast<std::size_t>(k)]; n < end; ++n) {
                const double cx = near[n].x;
                const double cy = near[n].y;
                const double ox = std::max({left - cx, cx - right, 0.0});
                const double oy = std::max({top - cy, cy - bottom, 0.0});
                const double gap = std::max(ox, oy);
                if (vulnerable && gap <= margin) {
                    state.cost += 1e6 * (kHorizon + 1 - k);
                } else if (gap < 14) {
                    state.cost += (14 - gap) * (14 - gap) * (vulnerable ? 4.0 : 0.5) / k;
                }
            }
            if (state.cost >= 1e6) {
                state.done = true;
                break;
            }
            state.x = std::clamp(state.x + move_x[action] * step, low_x, high_x);
            state.y = std::clamp(state.y + move_y[action] * step, low_y, high_y);
            state.hurt -= frame_ms;
        }
        return state;
    };
    costs.assign(plans.size(), 0);
    const State start{px, py, 0, boss.player.hurt_timer, false};
    for (int a = 0; a < kMoves; ++a) {
        // Every plan of this first move is alike until the early turn, and all but those that
        // turn early until the late turn.
        const State early = follow(start, a, 1, kEarlyTurn);
        const State late = follow(early, a, kEarlyTurn + 1, kLateTurn);
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const Plan& plan = plans[i];
            if (plan.first != a) {
                continue;
            }
            const State end = plan.switch_at == kEarlyTurn
                                  ? follow(early, plan.second, kEarlyTurn + 1, kHorizon)
                                  : follow(late, plan.second, kLateTurn + 1, kHorizon);
            costs[i] = end.cost + std::abs(end.x - want_x) * 2 + std::abs(end.y - want_y) * 0.5;
        }
    }
    double best_cost = 0;
    int best = -1;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        if (best < 0 || costs[i] < best_cost) {
            best_cost = costs[i];
            best = static_cast<int>(i);
        }
    }
    const int move = plans[static_cast<std::size_t>(best)].first;
    keys.hold_only(move == 0 ? SDL_SCANCODE_UNKNOWN : arrow_key(kWalks[move - 1]));
}

}  // namespace autoplay
