/*
 * Runs the fight in which the boss fires waves of coins and the organiser throws bottles, until
 * the gauge is full or no workers are left. update moves what is already in flight, settles hits
 * and the outcome, and only then lets waves fire and the player act; draw just reads the result.
 * Wave::update decides how many coins are due, and each kind of wave decides in fire where they
 * start and how they fly. The attacks and their seeds come from rng, seeded by the game state.
 * next_screen is meant for after update has returned false.
 */
#include "game/boss_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/rect.h"
#include "engine/util.h"
#include "game/status_line.h"
#include "game/title_screen.h"
#include "game/win_screen.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kThrowCooldown = 1500;   // ms; a throw needs the cooldown below 0
constexpr int kPlayerHurtTime = 1500;  // ms in which no coin can hit
constexpr int kBossHurtTime = 2500;    // ms
constexpr int kAttackInterval = 5000;  // ms of unhurt boss time between attacks
constexpr int kGaugeStep = 100;        // ms

}  // namespace

const std::vector<std::string> BossScreen::kIntroText = {
    "Hey, peasant!  What do you think you're\n"
    "doing in here?  Don't you have quotas to\n"
    "meet or something?",
    "I've gathered the workers and we are here\n"
    "to negotiate for better working conditions.",
    "HA! HA! HA! HA! I will crush your puny\n"
    "UNION with my MASSIVE WEALTH.",
};

// Bullets

void BossScreen::Bullet::update(unsigned int elapsed) {
    // elapsed is in milliseconds and the speed in pixels per second: 125 over a 16 ms frame moves
    // the coin 2 pixels.
    age += static_cast<int>(elapsed);
    x += vx * elapsed / 1000;
    y += vy * elapsed / 1000;
}

bool BossScreen::Bullet::out_of_bounds() const {
    // A coin beyond an edge but heading back towards the screen stays in play.
    return (x < -10 && vx < 0) || (y < -10 && vy < 0) || (x > kConfig.width + 10 && vx > 0) ||
           (y > kConfig.height + 10 && vy > 0);
}

// Waves

BossScreen::Wave::Wave(int interval, int count) : interval(interval), count(count) {}

void BossScreen::Wave::update(unsigned int elapsed, const Ruduz& boss,
                              std::vector<Bullet>& bullets) {
    timer += static_cast<int>(elapsed);
    // Strictly greater: a timer that has just reached the interval waits for the next frame.
    while (timer > interval && count > 0) {
        // fire must call take_shot, or this loop would not end. A 16 ms frame on a fresh wave with
        // interval 5 fires at 16, 11 and 6, and leaves 1 for the next frame.
        bullets.push_back(fire(boss));
    }
}

void BossScreen::Wave::take_shot() {
    // Subtracting the interval instead of zeroing the timer keeps the rate the same whatever the
    // frame length.
    timer -= interval;
    --count;
}

BossScreen::CopperWave::CopperWave(std::uint32_t seed) : Wave(5, 50), rng(seed) {
    // Drawn once, so the fan keeps one width for the whole wave: about 42 to 71 degrees to each
    // side.
    spread = Util::uniform_real(rng, 0.738, 1.232);
}

BossScreen::Bullet BossScreen::CopperWave::fire(const Ruduz& boss) {
    take_shot();
    // The angle is measured from straight down, hence sin for x and cos for y. As spread stays
    // below a quarter turn, each coin moves downwards.
    const double a = Util::uniform_real(rng, -spread, spread);
    return Bullet{boss.x + Ruduz::kNose.x,
                  boss.y + Ruduz::kNose.y,
                  125 * std::sin(a),
                  125 * std::cos(a),
                  0,
                  0};
}

BossScreen::SilverWave::SilverWave(std::uint32_t seed) : Wave(100, 100), rng(seed) {}

BossScreen::Bullet BossScreen::SilverWave::fire(const Ruduz& boss) {
    take_shot();
    alternate = !alternate;
    const Graphics::Point from = alternate ? Ruduz::kLeftCheek : Ruduz::kRightCheek;
    // Any direction is possible, upwards too, so part of the wave misses the player's area
    // altogether.
    const double a = Util::uniform_real(rng, 0, kTwoPi);
    return Bullet{boss.x + from.x, boss.y + from.y, 50 * std::cos(a), 50 * std::sin(a), 1, 0};
}

BossScreen::EmeraldWave::EmeraldWave(std::uint32_t seed) : Wave(100, 200), rng(seed) {
    // About 10 to 17 degrees a shot, so a full turn takes roughly 22 to 36 coins and the wave
    // forms a spiral.
    step = Util::uniform_real(rng, 0.173, 0.291);
}

BossScreen::Bullet BossScreen::EmeraldWave::fire(const Ruduz& boss) {
    take_shot();
    angle += step;  // so the first shot already leaves at step
    return Bullet{boss.x + Ruduz::kMouthCentre.x,
                  boss.y + Ruduz::kMouthCentre.y,
                  50 * std::cos(angle),
                  50 * std::sin(angle),
                  3,
                  0};
}

BossScreen::GoldWave::GoldWave() : Wave(40, 250) {}

BossScreen::Bullet BossScreen::GoldWave::fire(const Ruduz& boss) {
    take_shot();
    alternate = !alternate;
    return shot(Ruduz::Point{boss.x, boss.y}, alternate);
}

BossScreen::Bullet BossScreen::GoldWave::shot(Ruduz::Point face, bool left_eye) {
    const Graphics::Point from = left_eye ? Ruduz::kLeftPupil : Ruduz::kRightPupil;
    // Straight down at twice the copper speed, with no random part: the wave is two columns of
    // coins below the pupils.
    return Bullet{face.x + from.x, face.y + from.y, 0, 250, 2, 0};
}

// The organiser

BossScreen::Player::Player()
    : x(kConfig.width / 2 - 16), y(kConfig.height - 64), sprites("unionman.png", 3, 32, 64) {}

void BossScreen::Player::update(unsigned int elapsed) {
    // Stays in 0 to 359, three pictures of 120 ms each: 350 plus a 20 ms frame gives 10. Reducing
    // elapsed first keeps the sum from overflowing.
    anim_timer = static_cast<int>((static_cast<unsigned int>(anim_timer) + elapsed % 360u) % 360u);
    if (moving) {
        const double d = kPlayerSpeed * elapsed;
        const DirectionStep step = direction_step(facing);
        x += step.dx * d;
        y += step.dy * d;
        keep_in_walk_area(x, y);
    }
    if (hurt_timer > 0) {
        hurt_timer -= static_cast<int>(elapsed);
    }
}

Rect BossScreen::Player::hit_box(double x, double y) {
    // Only 11 x 14 pixels of the 32 x 64 picture, just above its centre, so coins may brush the
    // organiser without harm.
    return Rect(x - 5, y - 17, x + 6, y - 3);
}

void BossScreen::Player::keep_in_walk_area(double& x, double& y) {
    // (x, y) is the centre of the picture, so margins of 16 and 32 keep it wholly on the screen at
    // the sides and the bottom.
    x = std::clamp(x, 16.0, kConfig.width - 16.0);
    y = std::clamp(y, 240.0, kConfig.height - 32.0);
}

void BossScreen::Player::move(Direction direction) {
    facing = direction;
    moving = true;
}

void BossScreen::Player::stop() {
    moving = false;
}

void BossScreen::Player::hurt() {
    hurt_timer = kPlayerHurtTime;
}

void BossScreen::Player::draw(Graphics& graphics) const {
    // Blinks in 125 ms phases while hurt. A long last frame can leave the timer 125 ms or
    // more below 0; the organiser is shown then rather than staying hidden.
    if (hurt_timer > 0 && (hurt_timer / 125) % 2 != 0) {
        return;
    }
    sprites.draw(graphics, (anim_timer / 120) % 3, static_cast<int>(x - 16),
                 static_cast<int>(y - 32));
}

// The screen

BossScreen::BossScreen(GameState state)
    : state(state),
      rng(state.seed),
      text(game_font()),
      bar(kGaugeMaximum, kConfig.width),
      coins("coins.png", 4, 16, 16),
      bottle("bottle.png", 0, 0, 4, 16) {}

bool BossScreen::update(const Input& input, Audio& audio, unsigned int elapsed) {
    // Counted before the dialog check, so the clock also runs while the opening lines are read.
    state.clock += static_cast<int>(elapsed);
    if (dialog.takes_frame(input, elapsed, kIntroText, intro_line)) {
        return true;  // the opening lines and any message hold the fight
    }
    // Bottles are tested against the boss's place from the previous frame, before the boss moves.
    fly_bottles(audio, elapsed);
    boss.update(elapsed);
    if (!fly_coins(elapsed)) {
        return false;  // lost, even if the gauge is already full
    }
    if (progress > kGaugeMaximum) {
        return false;  // won
    }
    run_waves(audio, elapsed);
    control_player(input, elapsed);
    fill_gauge(elapsed);
    return true;
}

void BossScreen::fly_bottles(Audio& audio, unsigned int elapsed) {
    for (Bottle& b : bottles) {
        b.y -= kBottleSpeed * elapsed;
        // Nothing here checks hurt_timer, so a bottle also counts while the boss is still hurt,
        // and starts that time again.
        if (Ruduz::bottle_target(Ruduz::Point{boss.x, boss.y}).contains(b.x, b.y)) {
            audio.play_sample("oof.wav");
            boss.hurt_timer = kBossHurtTime;
            progress += kBottleGain;
            b.y = -100;  // out of play above the screen, so it cannot hit twice
        }
    }
}

bool BossScreen::fly_coins(unsigned int elapsed) {
    for (Bullet& bullet : bullets) {
        bullet.update(elapsed);
        // The coin flies on after a hit. Without the hurt timer it would cost a worker in every
        // frame it spends inside the box.
        if (Player::hit_box(player.x, player.y).contains(bullet.x, bullet.y) &&
            player.hurt_timer <= 0) {
            player.hurt();
            --state.workers;
            if (state.workers <= 0) {
                return false;
            }
        }
    }
    return true;
}

void BossScreen::run_waves(Audio& audio, unsigned int elapsed) {
    // Waves fire before the spent ones are removed, so a wave goes in the same frame as its last
    // coin. Waves can overlap: emerald needs 200 shots at 100 ms, 20 seconds, while attacks come
    // far more often.
    for (auto& wave : waves) {
        wave->update(elapsed, boss, bullets);
    }
    bullets.erase(std::remove_if(bullets.begin(), bullets.end(),
                                 [](const Bullet& b) { return b.out_of_bounds(); }),
                  bullets.end());
    waves.erase(std::remove_if(waves.begin(), waves.end(),
                               [](const std::unique_ptr<Wave>& w) { return w->count <= 0; }),
                waves.end());
    if (boss.wave_timer <= 0) {
        start_attack(audio);
    }
    // Tested after start_attack, so a new laugh is not cut short. The laugh lasts until no wave of
    // any kind is left.
    if (waves.empty()) {
        boss.laughing = false;
    }
}

void BossScreen::control_player(const Input& input, unsigned int elapsed) {
    steer(player, input);
    // The cooldown starts at 0 and must fall below 0 first, so a press in the first frame of
    // the fight throws nothing.
    if (throw_cooldown < 0) {
        if (input.is_pressed(Input::Button::A)) {
            // The bottle starts from where the player stands before this frame's step, as
            // player.update comes last.
            bottles.push_back(Bottle{player.x, player.y - kThrowHeight});
            throw_cooldown = kThrowCooldown;
        }
    } else {
        // Once below 0 the cooldown stays there until the next throw. At 16 ms a frame, 1500 takes
        // 94 frames to reach -4, and the frame after that can throw.
        throw_cooldown -= static_cast<int>(elapsed);
    }
    player.update(elapsed);
}

void BossScreen::fill_gauge(unsigned int elapsed) {
    tick += static_cast<int>(elapsed);
    // At most one step a frame; what is left over waits in tick. With 30 workers a step adds 3,
    // about 30 a second.
    if (tick > kGaugeStep) {
        tick -= kGaugeStep;
        progress += state.workers / 10.0;
    }
}

void BossScreen::start_attack(Audio& audio) {
    // Out of ten: copper 4, silver 3, gold 2, emerald 1.
    const int k = Util::uniform_int(rng, 1, 10);
    // Every wave but gold is seeded with the next output.
    const bool gold = k == 8 || k == 9;
    // Gold must not draw from rng here: an extra output would change the later attacks that follow
    // from the same seed.
    const std::uint32_t seed = gold ? 0 : static_cast<std::uint32_t>(rng());
    if (k <= 4) {
        waves.push_back(std::make_unique<CopperWave>(seed));
        audio.play_sample("nose.wav");
    } else if (k <= 7) {
        waves.push_back(std::make_unique<SilverWave>(seed));
        audio.play_sample("coin.wav");
    } else if (gold) {
        waves.push_back(std::make_unique<GoldWave>());
        audio.play_sample("lasers.wav");
    } else {
        waves.push_back(std::make_unique<EmeraldWave>(seed));
        audio.play_sample("laugh.wav");
        boss.laughing = true;
    }
    boss.wave_timer = kAttackInterval;
}

void BossScreen::draw(Graphics& graphics) const {
    boss.draw(graphics);
    player.draw(graphics);
    for (const Bullet& bullet : bullets) {
        // Each kind has a row of four pictures, 100 ms each: a gold coin (kind 2) aged 350 ms
        // shows cell 2 * 4 + 3 = 11. Subtracting 8 centres the picture on the coin's position.
        coins.draw(graphics, bullet.kind * 4 + (bullet.age / 100) % 4,
                   static_cast<int>(bullet.x - 8), static_cast<int>(bullet.y - 8));
    }
    for (const Bottle& b : bottles) {
        bottle.draw(graphics, static_cast<int>(b.x), static_cast<int>(b.y));
    }
    draw_status_line(graphics, text, state.workers, state.clock);
    text.draw(graphics, "Negotiations", graphics.width() / 2, graphics.height() - 32,
              Text::Alignment::Center);
    bar.draw(graphics, 0, graphics.height() - 12, progress);
    if (dialog.showing()) {
        dialog.draw(graphics, true);
    }
}

Screen* BossScreen::next_screen() const {
    // Workers are checked first, so a fight lost with a full gauge still leads to the title. The
    // screen is made with new, and the caller takes it over.
    if (state.workers <= 0) {
        return new TitleScreen();
    }
    return new WinScreen(state);
}
