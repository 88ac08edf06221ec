#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/rect.h"
#include "engine/sprite.h"
#include "engine/spritemap.h"
#include "engine/text.h"
#include "game/bar.h"
#include "game/config.h"
#include "game/dialog.h"
#include "game/maze.h"
#include "game/play_screen.h"
#include "game/ruduz.h"

// The negotiation with the chief executive: dodge his coins, throw bottles at him and fill the
// gauge before the union runs out of workers.
class BossScreen final : public PlayScreen {
public:
    // A coin in flight.
    struct Bullet {
        void update(unsigned int elapsed);
        // True once the coin has left the screen and is still moving away from it.
        bool out_of_bounds() const;

        double x = 0;  // centre
        double y = 0;
        double vx = 0;  // px per second
        double vy = 0;
        int kind = 0;  // 0 copper, 1 silver, 2 gold, 3 emerald: the row of the coin sheet
        int age = 0;   // ms since firing; spins the coin
    };

    // One attack: fires count coins, one every interval ms, from the boss's current position.
    class Wave {
    public:
        Wave(int interval, int count);
        virtual ~Wave() = default;
        // The next shot; takes interval from timer and one from count (through take_shot).
        virtual Bullet fire(const Ruduz& boss) = 0;

        // Adds elapsed to timer and fires while timer is strictly above interval and shots
        // remain, appending to bullets.
        void update(unsigned int elapsed, const Ruduz& boss, std::vector<Bullet>& bullets);

        int interval;
        int timer = 0;
        int count;

    protected:
        // What every fire does first: takes interval from timer and one from count.
        void take_shot();
    };

    // A short, wide burst of copper from the nose.
    class CopperWave final : public Wave {
    public:
        explicit CopperWave(std::uint32_t seed);
        Bullet fire(const Ruduz& boss) override;

        std::mt19937 rng;
        double spread;  // radians either side of straight down
    };

    // Silver spilled slowly in every direction from both sides of the face.
    class SilverWave final : public Wave {
    public:
        explicit SilverWave(std::uint32_t seed);
        Bullet fire(const Ruduz& boss) override;

        std::mt19937 rng;
        bool alternate = false;
    };

    // A spiral of emeralds from the laughing mouth.
    class EmeraldWave final : public Wave {
    public:
        explicit EmeraldWave(std::uint32_t seed);
        Bullet fire(const Ruduz& boss) override;

        std::mt19937 rng;
        double step;       // radians turned before every shot
        double angle = 0;  // radians
    };

    // Gold lasers straight down from the two eyes in turn.
    class GoldWave final : public Wave {
    public:
        GoldWave();
        Bullet fire(const Ruduz& boss) override;
        // The laser fired from the left eye (or else the right) of a face at `face`.
        static Bullet shot(Ruduz::Point face, bool left_eye);

        bool alternate = false;
    };

    // A bottle thrown up at the boss; (x, y) is the image's top-left corner.
    struct Bottle {
        double x = 0;
        double y = 0;
    };

    // The union organiser, moved in the lower part of the screen.
    class Player {
    public:
        Player();
        void update(unsigned int elapsed);
        void move(Direction direction);
        void stop();
        // Starts the time in which no coin can hit.
        void hurt();
        void draw(Graphics& graphics) const;
        // The box in which a coin's centre hits an organiser standing at (x, y).
        static Rect hit_box(double x, double y);
        // The nearest place to (x, y) inside the part of the screen the organiser walks in.
        static void keep_in_walk_area(double& x, double& y);

        double x;  // the sprite's top-left corner is at (x - 16, y - 32)
        double y;
        bool moving = false;
        Direction facing = Direction::North;
        int hurt_timer = 0;  // ms of invulnerability left
        int anim_timer = 0;  // walking animation clock, 0 to 359
        SpriteMap sprites;
    };

    static const std::vector<std::string> kIntroText;
    // The negotiation gauge's full value: the fight is won once progress passes it.
    static constexpr double kGaugeMaximum = 1000;
    // What a bottle that hits the boss adds to the gauge.
    static constexpr double kBottleGain = 10;
    static constexpr double kPlayerSpeed = 0.1;   // px per ms
    static constexpr double kBottleSpeed = 0.25;  // px per ms, upwards
    // A bottle starts this far above the organiser's (x, y), straight above it.
    static constexpr double kThrowHeight = 20;

    explicit BossScreen(GameState state);
    ~BossScreen() override = default;

    bool update(const Input& input, Audio& audio, unsigned int elapsed) override;
    void draw(Graphics& graphics) const override;
    // The closing story after a win, the title screen when no worker is left.
    Screen* next_screen() const override;

    // Chooses and starts the boss's next attack from rng.
    void start_attack(Audio& audio);

    GameState state;
    std::mt19937 rng;  // only chooses attacks
    Text text;
    Bar bar;
    SpriteMap coins;
    Sprite bottle;
    Dialog dialog;
    Ruduz boss;
    std::vector<Bullet> bullets;
    std::vector<std::unique_ptr<Wave>> waves;
    std::vector<Bottle> bottles;
    Player player;
    double progress = 0;  // the negotiation gauge, won above kGaugeMaximum
    int tick = 0;         // ms towards the next step of the gauge
    int throw_cooldown = 0;
    std::size_t intro_line = 0;  // opening lines already shown

private:
    // The phases of a frame of the fight, in the order update runs them.
    void fly_bottles(Audio& audio, unsigned int elapsed);
    // False once a coin has taken the last worker.
    bool fly_coins(unsigned int elapsed);
    // Fires the waves, clears away spent coins and waves, and starts the next attack when due.
    void run_waves(Audio& audio, unsigned int elapsed);
    // Walking and throwing from the input, then the organiser's own update.
    void control_player(const Input& input, unsigned int elapsed);
    // One step of the gauge by the workers present every 100 ms, at most one a frame.
    void fill_gauge(unsigned int elapsed);
};
