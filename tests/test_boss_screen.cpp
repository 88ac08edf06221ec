// The negotiation: opening lines, coin waves, hits, bottles, the gauge and the way out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "game/boss_screen.h"
#include "game/title_screen.h"
#include "game/win_screen.h"
#include "tests/support.h"

using namespace testing_support;
using Button = Input::Button;
using Bullet = BossScreen::Bullet;

namespace {

// A uniform real in [a, b) from two outputs, the low word first.
double predicted_real(std::mt19937& e, double a, double b) {
    // The two draws are separate statements because their order matters: inside one expression C++
    // would leave it open which call to e runs first. The cast fits the engine's result type,
    // which may be wider than 32 bits.
    const double r1 = static_cast<double>(static_cast<std::uint32_t>(e()));
    const double r2 = static_cast<double>(static_cast<std::uint32_t>(e()));
    // The second output supplies the high 32 bits of a 64-bit fraction. With r1 = 0 and r2 =
    // 2147483648 the result is u = 0.5.
    double u = (r1 + r2 * 4294967296.0) / 18446744073709551616.0;
    // With both outputs at 4294967295 the sum rounds to 2^64 in a double, so u becomes exactly
    // 1.0. Stepping down to the next lower double keeps b out of the range.
    if (u >= 1.0) {
        u = std::nextafter(1.0, 0.0);
    }
    return a + (b - a) * u;
}

// The test's own label for a wave's type, so that a prediction can be compared with a wave held
// through its base class.
enum class Kind { Copper, Silver, Gold, Emerald };

// One predicted attack: the type of wave and the seed its own engine should get.
struct Attack {
    Kind kind;
    std::uint32_t seed;  // 0 for gold, which takes none
};

// The attacks a fight seeded with seed starts, worked out from the engine's raw outputs.
std::vector<Attack> predicted_attacks(std::uint32_t seed, int n) {
    std::mt19937 e(seed);
    std::vector<Attack> attacks;
    for (int i = 0; i < n; ++i) {
        std::uint64_t m = 0;
        // An unbiased draw from ten values by multiplication. The high 32 bits of m are the
        // result, and a low half below 6, which is 2^32 mod 10, is drawn again so that each value
        // is equally likely. Output 0 is such a redraw; output 3000000000 gives a high half of 6,
        // so k = 7, silver.
        do {
            m = static_cast<std::uint64_t>(static_cast<std::uint32_t>(e())) * 10u;
        } while (static_cast<std::uint32_t>(m) < 6u);
        const int k = static_cast<int>(m >> 32) + 1;
        // Of the ten values, 1 to 4 are copper, 5 to 7 silver, 8 and 9 gold and 10 emerald. Gold
        // must not take a second output here, or the later predictions would fall out of step with
        // the screen's engine.
        if (k == 8 || k == 9) {
            attacks.push_back({Kind::Gold, 0});
        } else {
            const Kind kind = k <= 4 ? Kind::Copper : k <= 7 ? Kind::Silver : Kind::Emerald;
            attacks.push_back({kind, static_cast<std::uint32_t>(e())});
        }
    }
    return attacks;
}

// Gold is found by elimination, so a wave of a further type would be reported as gold until it
// gets a test of its own here.
Kind kind_of(const BossScreen::Wave& wave) {
    if (dynamic_cast<const BossScreen::CopperWave*>(&wave))
        return Kind::Copper;
    if (dynamic_cast<const BossScreen::SilverWave*>(&wave))
        return Kind::Silver;
    if (dynamic_cast<const BossScreen::EmeraldWave*>(&wave))
        return Kind::Emerald;
    return Kind::Gold;
}

const char* sample_of(Kind kind) {
    switch (kind) {
        case Kind::Copper:
            return "nose.wav";
        case Kind::Silver:
            return "coin.wav";
        case Kind::Gold:
            return "lasers.wav";
        case Kind::Emerald:
            return "laugh.wav";
    }
    // Reached only with a value outside the enumerators; it gives the function a result on that
    // path too.
    return "";
}

// The clock starts at the same value in each test, so expectations can be written as 540000 plus
// the elapsed milliseconds.
GameState make_state(std::uint32_t seed, int workers) {
    GameState state;
    state.seed = seed;
    state.workers = workers;
    state.clock = 540000;
    return state;
}

// SDL, a content folder with the screen's samples, a mixer on the dummy driver that records
// what it plays, and the input as the frame loop fills it.
class FightTest : public ::testing::Test {
protected:
    // The body runs after the members below are built, so the files have a folder to go into and
    // the callback has a list to append to. The callback captures this, which holds because the
    // mixer belongs to the same fixture.
    FightTest() {
        for (const char* name : {"oof.wav", "nose.wav", "coin.wav", "laugh.wav", "lasers.wav"}) {
            write_wav(content.path(name), 64);
        }
        audio.on_sample = [this](const std::string& name) { samples.push_back(name); };
    }

    // One frame: this frame's presses go into a freshly pumped input, then the screen updates.
    bool frame(BossScreen& screen, unsigned int elapsed,
               std::initializer_list<Button> presses = {}) {
        // Buttons that a test pressed earlier stay held through this call until they are released;
        // the walking test relies on that. The presses given as arguments are added afterwards and
        // count as new in this frame.
        input.process();
        for (Button b : presses) {
            input.press(b);
        }
        // False means that the screen is over and next_screen() decides what follows.
        return screen.update(input, audio, elapsed);
    }

    // Reads and dismisses the three opening lines; the next update is the first of the fight.
    int pass_intro(BossScreen& screen) {
        int frames = 0;
        // Both conditions are needed: the dialog is also hidden before each new line is set, so a
        // hidden dialog alone does not mean the opening has ended.
        while (!(screen.intro_line == 3 && !screen.dialog.showing())) {
            // A is pressed only while a line is showing. The frame with a hidden dialog is the one
            // in which the screen sets the next line, so three lines take three frames each, 9 in
            // all or 144 ms.
            if (screen.dialog.showing()) {
                frame(screen, 16, {Button::A});
            } else {
                frame(screen, 16);
            }
            ++frames;
            // Stops a dialog that never closes from hanging the test run. ADD_FAILURE is used
            // because the fatal assertions of the library can only return from a void function,
            // and this one returns an int; hence also the break.
            if (frames > 100) {
                ADD_FAILURE() << "the opening lines never end";
                break;
            }
        }
        return frames;
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse, so SDL is up before the mixer is made and is shut down after it.
    SdlSession session;
    TempContent content;
    Audio audio{Audio::Config{}};
    Input input;
    std::vector<std::string> samples;
};

}  // namespace

// Opening lines

TEST_F(FightTest, OpeningLinesComeFirstWhileOnlyTheClockRuns) {
    BossScreen screen(make_state(7, 3));
    const std::vector<std::string> lines = {
        "Hey, peasant!  What do you think you're\ndoing in here?  Don't you have quotas to\n"
        "meet or something?",
        "I've gathered the workers and we are here\nto negotiate for better working "
        "conditions.",
        "HA! HA! HA! HA! I will crush your puny\nUNION with my MASSIVE WEALTH.",
    };
    // This check is fatal, so the loop below cannot index past the end of a shorter text.
    ASSERT_EQ(BossScreen::kIntroText.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(BossScreen::kIntroText[i], lines[i]);
    }

    input.press(Button::Left);  // held through the opening: nobody moves
    std::vector<std::string> seen;
    int frames = 0;
    while (!(screen.intro_line == 3 && !screen.dialog.showing()) && frames < 100) {
        // Read before the update, so a message is recorded in the very frame that sets it and each
        // line lands in the list once.
        const bool showing = screen.dialog.showing();
        input.process();
        if (showing) {
            input.press(Button::A);
        }
        ASSERT_TRUE(screen.update(input, audio, 16));
        ++frames;
        if (!showing) {
            seen.push_back(screen.dialog.message);
        }
    }
    EXPECT_EQ(seen, lines);
    // Each line: one frame to set it, one press to reveal it, one press to dismiss it.
    EXPECT_EQ(frames, 9);
    // Nine frames of 16 ms take the clock to 540144. The expectations below show that the boss,
    // the player, the gauge and the cooldown have not seen any of that time.
    EXPECT_EQ(screen.state.clock, 540000 + 16 * frames);
    EXPECT_EQ(screen.boss.x, 0);
    EXPECT_EQ(screen.boss.y, 0);
    EXPECT_EQ(screen.boss.wave_timer, 3500);
    EXPECT_EQ(screen.boss.time, 0);
    EXPECT_EQ(screen.player.x, 240);
    EXPECT_EQ(screen.player.y, 416);
    EXPECT_EQ(screen.progress, 0);
    EXPECT_EQ(screen.tick, 0);
    EXPECT_EQ(screen.throw_cooldown, 0);
    EXPECT_TRUE(screen.bottles.empty());
    EXPECT_TRUE(samples.empty());
}

// The boss stands at (0, 0) through the opening, so his coordinates are meaningful only after the
// first update of the fight. This pins both the centre and the scale of his path.
TEST_F(FightTest, FirstFrameOfTheFightPutsTheBossOnHisPath) {
    BossScreen screen(make_state(7, 3));
    pass_intro(screen);
    ASSERT_TRUE(frame(screen, 16));
    // t = 0.016 s on the lemniscate about (176, 50), worked out by hand.
    EXPECT_NEAR(screen.boss.x, 303.95086372344304, 1e-9);
    // The numbers fit a half-width of 128: 128 * cos t / (1 + sin t * sin t) is 127.9509 and 128 *
    // sin t * cos t / (1 + sin t * sin t) is 2.0471 at t = 0.016, added to 176 and 50.
    EXPECT_NEAR(screen.boss.y, 52.0471264729035, 1e-9);
    EXPECT_EQ(screen.boss.wave_timer, 3484);
}

// Attacks

TEST_F(FightTest, FirstAttackAfter3500MsOfFightThenEvery5000Ms) {
    BossScreen screen(make_state(11, 50));
    pass_intro(screen);
    // A positive hurt timer makes the organiser immune. The 540 frames take 8640 ms, so this value
    // outlasts the test and no hit can end the fight early.
    screen.player.hurt_timer = 1000000;  // keep the workers out of it
    std::vector<int> attack_frames;
    for (int n = 1; n <= 540; ++n) {
        ASSERT_TRUE(frame(screen, 16));
        if (samples.size() > attack_frames.size()) {  // every attack plays one sample
            attack_frames.push_back(n);
            // A timer of 0 shows that the wave has not been updated yet in the frame that creates
            // it.
            EXPECT_EQ(screen.waves.back()->timer, 0);
            EXPECT_EQ(screen.boss.wave_timer, 5000);
        }
    }
    // 3500 / 16 = 218.75: the 219th fight frame starts the first; 5000 / 16 = 312.5 more.
    ASSERT_EQ(attack_frames.size(), 2u);
    EXPECT_EQ(attack_frames[0], 219);
    // The countdown starts again from a full 5000 without carrying over the 4 ms by which the
    // first attack came late. 312 frames make 4992 ms and 313 make 5008.
    EXPECT_EQ(attack_frames[1], 219 + 313);
}

TEST_F(FightTest, ANewWaveFiresNothingInTheFrameItIsCreated) {
    // Searches for a seed whose first attack is copper instead of fixing a number, so the test
    // states the condition it needs.
    std::uint32_t seed = 1;
    while (predicted_attacks(seed, 1)[0].kind != Kind::Copper) {
        ++seed;
    }
    BossScreen screen(make_state(seed, 50));
    pass_intro(screen);
    // Less than one 16 ms frame remains, so the next update starts the attack.
    screen.boss.wave_timer = 10;
    ASSERT_TRUE(frame(screen, 16));
    ASSERT_EQ(screen.waves.size(), 1u);
    EXPECT_EQ(kind_of(*screen.waves[0]), Kind::Copper);
    EXPECT_TRUE(screen.bullets.empty());
    EXPECT_EQ(screen.waves[0]->count, 50);
    ASSERT_TRUE(frame(screen, 16));
    EXPECT_EQ(screen.bullets.size(), 3u);  // 16 ms of copper: three coins
    // The timer goes 16, 11, 6, 1: three times it is above the interval of 5, fires and loses 5,
    // which takes the count from 50 to 47.
    EXPECT_EQ(screen.waves[0]->count, 47);
}

// Compares 300 attacks per seed with the prediction, by wave type, by sample and by the full state
// of the wave's engine. An extra or missing draw anywhere in the screen's engine would shift the
// attacks after it.
TEST_F(FightTest, AttacksFollowTheSeedExactly) {
    // The list includes both ends of the 32-bit range and 5489, the default seed of std::mt19937.
    for (std::uint32_t seed : {0u, 1u, 5489u, 123456789u, 4294967295u}) {
        SCOPED_TRACE(seed);
        BossScreen screen(make_state(seed, 3));
        samples.clear();
        const auto expected = predicted_attacks(seed, 300);
        for (const Attack& attack : expected) {
            // Cleared before each attack, so that a laugh left from an earlier emerald wave cannot
            // pass for one started now.
            screen.boss.laughing = false;
            // Called directly, without frames in between, so the waves pile up without being
            // updated and their engines still hold the state they had after construction.
            screen.start_attack(audio);
            ASSERT_EQ(screen.boss.wave_timer, 5000);
            const BossScreen::Wave& wave = *screen.waves.back();
            ASSERT_EQ(kind_of(wave), attack.kind);
            ASSERT_EQ(samples.back(), sample_of(attack.kind));
            ASSERT_EQ(screen.boss.laughing, attack.kind == Kind::Emerald);
            // The wave's engine was seeded with the next output of the screen's engine.
            std::mt19937 reference(attack.seed);
            if (attack.kind == Kind::Copper) {
                reference.discard(2);  // the spread
                // Comparing engines compares their whole state, so it also proves how many outputs
                // the constructor used: two for copper and emerald, which each draw one real, and
                // none for silver.
                ASSERT_TRUE(reference == dynamic_cast<const BossScreen::CopperWave&>(wave).rng);
            } else if (attack.kind == Kind::Silver) {
                ASSERT_TRUE(reference == dynamic_cast<const BossScreen::SilverWave&>(wave).rng);
            } else if (attack.kind == Kind::Emerald) {
                reference.discard(2);  // the step
                ASSERT_TRUE(reference == dynamic_cast<const BossScreen::EmeraldWave&>(wave).rng);
            }
        }
        EXPECT_EQ(samples.size(), expected.size());
    }
}

// Drives the attacks through real frames, twice with one seed, and expects both runs to match the
// prediction and so each other.
TEST_F(FightTest, SameSeedGivesTheSameAttacksInPlay) {
    std::vector<std::vector<std::string>> runs;
    for (int run = 0; run < 2; ++run) {
        BossScreen screen(make_state(2024, 5));
        pass_intro(screen);
        // 3700 frames take 59200 ms, well within this immunity. With five workers the gauge gains
        // 0.5 per 100 ms, so it ends near 296 and cannot win the fight before the last attack.
        screen.player.hurt_timer = 1000000;
        samples.clear();
        for (int n = 0; n < 3700; ++n) {  // 59.2 s: attacks at 3.5 s and every 5 s after
            ASSERT_TRUE(frame(screen, 16));
        }
        runs.push_back(samples);
    }
    std::vector<std::string> expected;
    // The first attack comes in frame 219 and the others 313 frames apart, so the twelfth falls in
    // frame 219 + 11 * 313 = 3662. The thirteenth would need frame 3975, beyond the 3700 played.
    for (const Attack& attack : predicted_attacks(2024, 12)) {
        expected.push_back(sample_of(attack.kind));
    }
    EXPECT_EQ(runs[0], expected);
    EXPECT_EQ(runs[1], expected);
}

TEST_F(FightTest, LaughingLastsWhileAnyWaveRuns) {
    BossScreen screen(make_state(3, 5));
    pass_intro(screen);
    screen.boss.laughing = true;
    ASSERT_TRUE(frame(screen, 16));
    EXPECT_FALSE(screen.boss.laughing);  // no wave left

    screen.boss.laughing = true;
    screen.waves.push_back(std::make_unique<BossScreen::EmeraldWave>(9));
    // One emerald left, so a single shot spends the wave.
    screen.waves.back()->count = 1;
    // The wave's timer reaches 16, below its interval of 100, so nothing is fired and the laugh
    // goes on.
    ASSERT_TRUE(frame(screen, 16));
    EXPECT_TRUE(screen.boss.laughing);
    // 16 + 100 = 116 is above 100, so the last shot is fired. The spent wave is removed and the
    // laugh ends within this same update.
    ASSERT_TRUE(frame(screen, 100));  // the last emerald leaves and the wave is spent
    EXPECT_TRUE(screen.waves.empty());
    EXPECT_FALSE(screen.boss.laughing);
}

TEST_F(FightTest, SpentWavesAreRemovedAndTheRestKeepTheirOrder) {
    BossScreen screen(make_state(3, 5));
    pass_intro(screen);
    screen.waves.push_back(std::make_unique<BossScreen::SilverWave>(1));
    screen.waves.push_back(std::make_unique<BossScreen::GoldWave>());
    screen.waves.push_back(std::make_unique<BossScreen::CopperWave>(2));
    // Gold stands in the middle, so its removal shows that the waves on both sides keep their
    // places. Over the two frames copper fires 16 of its 50 coins and silver none, so neither is
    // spent.
    screen.waves[1]->count = 2;
    ASSERT_TRUE(frame(screen, 41));  // one gold shot
    ASSERT_EQ(screen.waves.size(), 3u);
    ASSERT_TRUE(frame(screen, 40));  // gold's timer 41 > 40: its last shot
    ASSERT_EQ(screen.waves.size(), 2u);
    EXPECT_EQ(kind_of(*screen.waves[0]), Kind::Silver);
    EXPECT_EQ(kind_of(*screen.waves[1]), Kind::Copper);
}

// Waves on their own

TEST(Waves, IntervalsAndCounts) {
    struct Case {
        const char* name;
        std::unique_ptr<BossScreen::Wave> wave;
        int interval;
        int count;
    };
    // A plain array, because the unique_ptr makes a case impossible to copy, which filling a
    // std::vector from a braced list would require.
    Case cases[] = {
        {"copper", std::make_unique<BossScreen::CopperWave>(1), 5, 50},
        {"silver", std::make_unique<BossScreen::SilverWave>(1), 100, 100},
        {"emerald", std::make_unique<BossScreen::EmeraldWave>(1), 100, 200},
        {"gold", std::make_unique<BossScreen::GoldWave>(), 40, 250},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.wave->interval, c.interval);
        EXPECT_EQ(c.wave->count, c.count);
        EXPECT_EQ(c.wave->timer, 0);
        Ruduz boss;
        std::vector<Bullet> bullets;
        // A timer equal to the interval fires nothing: the test is strictly greater.
        c.wave->update(static_cast<unsigned int>(c.interval), boss, bullets);
        EXPECT_TRUE(bullets.empty());
        EXPECT_EQ(c.wave->timer, c.interval);
        // One more millisecond puts the timer at interval + 1. It fires once and keeps the
        // remaining 1, so time past the interval is not lost.
        c.wave->update(1, boss, bullets);
        EXPECT_EQ(bullets.size(), 1u);
        EXPECT_EQ(c.wave->timer, 1);
        EXPECT_EQ(c.wave->count, c.count - 1);
        // A very long frame fires every remaining shot and no more.
        c.wave->update(10000000, boss, bullets);
        EXPECT_EQ(bullets.size(), static_cast<std::size_t>(c.count));
        EXPECT_EQ(c.wave->count, 0);
        // A wave with no shots left stays silent however much time passes; removing it from the
        // list is the screen's task.
        c.wave->update(1000, boss, bullets);
        EXPECT_EQ(bullets.size(), static_cast<std::size_t>(c.count));
    }
}

TEST(Waves, ShotsPerFrame) {
    struct Case {
        unsigned int elapsed;
        std::size_t copper;
        std::size_t gold;
    };
    // Copper every 5 ms, gold every 40 ms, counted from a fresh wave.
    const Case cases[] = {{0, 0, 0},  {5, 0, 0},   {6, 1, 0},   {16, 3, 0},
                          {41, 8, 1}, {80, 15, 1}, {81, 16, 2}, {1000, 50, 24}};
    // The edges come from the strict comparison. At 80 ms copper has fired 15 times and holds 5,
    // gold once and holds 40, and neither fires again; one more millisecond gives 16 and 2. At
    // 1000 ms gold stops at 24 with 40 left, while copper is capped by its count of 50.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        Ruduz boss;
        std::vector<Bullet> copper;
        BossScreen::CopperWave(3).update(c.elapsed, boss, copper);
        EXPECT_EQ(copper.size(), c.copper);
        std::vector<Bullet> gold;
        BossScreen::GoldWave().update(c.elapsed, boss, gold);
        EXPECT_EQ(gold.size(), c.gold);
    }
}

TEST(Waves, CopperKeepsItsSpreadForTheWholeBurst) {
    for (std::uint32_t seed : {1u, 77u, 90210u}) {
        SCOPED_TRACE(seed);
        std::mt19937 e(seed);
        // The same engine e goes on to predict the angles below, so it has to take the spread
        // first, just as the wave does in its constructor.
        const double spread = predicted_real(e, 0.738, 1.232);
        BossScreen::CopperWave wave(seed);
        EXPECT_DOUBLE_EQ(wave.spread, spread);
        Ruduz boss;
        boss.x = 100.25;
        boss.y = 40.5;
        std::vector<Bullet> bullets;
        // The shortest frame that empties the wave: after 49 shots 251 - 245 = 6 is left, still
        // above 5, so the 50th is fired as well.
        wave.update(251, boss, bullets);
        ASSERT_EQ(bullets.size(), 50u);
        for (const Bullet& b : bullets) {
            const double a = predicted_real(e, -spread, spread);
            // Coins leave from the boss's position plus (66, 113): 100.25 + 66 = 166.25 and 40.5 +
            // 113 = 153.5.
            EXPECT_EQ(b.x, 166.25);
            EXPECT_EQ(b.y, 153.5);
            // The angle is measured from straight down, where y grows, so sine gives the sideways
            // part and cosine the downward one. As the spread stays below 1.232, less than a right
            // angle, the cosine is positive.
            EXPECT_NEAR(b.vx, 125 * std::sin(a), 1e-12);
            EXPECT_NEAR(b.vy, 125 * std::cos(a), 1e-12);
            EXPECT_LE(std::fabs(std::atan2(b.vx, b.vy)), spread + 1e-12);
            EXPECT_GT(b.vy, 0);  // all within the spread of straight down
            EXPECT_EQ(b.kind, 0);
            EXPECT_EQ(b.age, 0);
        }
        EXPECT_EQ(wave.spread, spread);
    }
    EXPECT_NE(BossScreen::CopperWave(1).spread, BossScreen::CopperWave(2).spread);
}

TEST(Waves, SilverAlternatesSidesStartingWithTheFirstPoint) {
    BossScreen::SilverWave wave(42);
    std::mt19937 e(42);
    Ruduz boss;
    boss.x = 50;
    boss.y = 10;
    std::vector<Bullet> bullets;
    // The timer passes through 401, 301, 201 and 101, each above 100, so four coins are fired and
    // both sides get two.
    wave.update(401, boss, bullets);
    ASSERT_EQ(bullets.size(), 4u);
    for (std::size_t i = 0; i < bullets.size(); ++i) {
        SCOPED_TRACE(i);
        const bool first = i % 2 == 0;
        // The two points lie at (14, 119) and (138, 107) from the boss's position, here (50, 10).
        EXPECT_EQ(bullets[i].x, first ? 64 : 188);
        EXPECT_EQ(bullets[i].y, first ? 129 : 117);
        // Each coin draws its own direction over the full circle, so silver can also fly upwards
        // or sideways. The draws follow the order of firing.
        const double a = predicted_real(e, 0, 6.283185307179586);
        EXPECT_NEAR(bullets[i].vx, 50 * std::cos(a), 1e-12);
        EXPECT_NEAR(bullets[i].vy, 50 * std::sin(a), 1e-12);
        EXPECT_EQ(bullets[i].kind, 1);
    }
}

TEST(Waves, GoldFiresStraightDownFromEachEyeInTurn) {
    BossScreen::GoldWave wave;
    Ruduz boss;
    boss.x = 200.5;
    boss.y = 30;
    std::vector<Bullet> bullets;
    // The timer passes through 161, 121, 81 and 41, each above 40: four shots, two from each eye.
    wave.update(161, boss, bullets);
    ASSERT_EQ(bullets.size(), 4u);
    for (std::size_t i = 0; i < bullets.size(); ++i) {
        SCOPED_TRACE(i);
        const bool first = i % 2 == 0;
        // The eyes lie at (39, 96) and (98, 89) from the boss's position. Gold uses no random
        // numbers, so speed and direction can be compared exactly.
        EXPECT_EQ(bullets[i].x, first ? 239.5 : 298.5);
        EXPECT_EQ(bullets[i].y, first ? 126 : 119);
        EXPECT_EQ(bullets[i].vx, 0);
        EXPECT_EQ(bullets[i].vy, 250);
        EXPECT_EQ(bullets[i].kind, 2);
    }
}

// The shot of either eye for a face anywhere is what the wave fires from there, and the
// organiser's hit box is where a coin hits.
TEST(Waves, GoldShotAndHitBoxAreTheGamesOwn) {
    BossScreen::GoldWave wave;
    Ruduz boss;
    boss.x = -12.25;
    boss.y = 77;
    std::vector<Bullet> bullets;
    // Two shots, 81 and 41 both being above 40, which is one from each eye.
    wave.update(81, boss, bullets);
    ASSERT_EQ(bullets.size(), 2u);
    for (std::size_t i = 0; i < bullets.size(); ++i) {
        SCOPED_TRACE(i);
        // The second argument picks the eye: true stands for the one that fires first.
        const Bullet shot = BossScreen::GoldWave::shot(Ruduz::Point{boss.x, boss.y}, i == 0);
        EXPECT_EQ(shot.x, bullets[i].x);
        EXPECT_EQ(shot.y, bullets[i].y);
        EXPECT_EQ(shot.vx, bullets[i].vx);
        EXPECT_EQ(shot.vy, bullets[i].vy);
        EXPECT_EQ(shot.kind, bullets[i].kind);
    }
    // The box is not centred on the organiser's position. It reaches 5 to the left and 6 to the
    // right, and runs from 17 to 3 above it, so 100.5 gives 95.5 to 106.5 and 300 gives 283 to
    // 297.
    const Rect box = BossScreen::Player::hit_box(100.5, 300);
    EXPECT_EQ(box.left, 95.5);
    EXPECT_EQ(box.top, 283);
    EXPECT_EQ(box.right, 106.5);
    EXPECT_EQ(box.bottom, 297);
}

TEST(Waves, EmeraldSpiralTurnsByStepBeforeEveryShot) {
    std::mt19937 e(8);
    const double step = predicted_real(e, 0.173, 0.291);
    BossScreen::EmeraldWave wave(8);
    EXPECT_DOUBLE_EQ(wave.step, step);
    // The angle starts at 0, yet no emerald flies in that direction, because the step is added
    // before the shot is made.
    EXPECT_EQ(wave.angle, 0);
    Ruduz boss;
    boss.x = 10;
    boss.y = 20;
    std::vector<Bullet> bullets;
    wave.update(301, boss, bullets);
    ASSERT_EQ(bullets.size(), 3u);
    for (std::size_t i = 0; i < bullets.size(); ++i) {
        SCOPED_TRACE(i);
        const double angle = step * static_cast<double>(i + 1);  // the first leaves at step
        EXPECT_EQ(bullets[i].x, 86);
        EXPECT_EQ(bullets[i].y, 174);
        EXPECT_NEAR(bullets[i].vx, 50 * std::cos(angle), 1e-12);
        EXPECT_NEAR(bullets[i].vy, 50 * std::sin(angle), 1e-12);
        EXPECT_EQ(bullets[i].kind, 3);
    }
    // One seed would prove little about the range, so 200 of them check that the step includes
    // 0.173 as its lower limit and stays below 0.291.
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        const double s = BossScreen::EmeraldWave(seed).step;
        ASSERT_GE(s, 0.173);
        ASSERT_LT(s, 0.291);
    }
}

TEST(Waves, EveryShotOfAFrameLeavesFromThatFramesPosition) {
    BossScreen::CopperWave wave(5);
    Ruduz boss;
    std::vector<Bullet> bullets;
    boss.update(1000);
    wave.update(16, boss, bullets);
    // A copy, because the next update moves the boss and the first three coins must be compared
    // with where he was before it.
    Ruduz first = boss;
    boss.update(16);
    // The first frame leaves 1 ms in the timer, so this one passes through 17, 12 and 7: again
    // three coins, six in total.
    wave.update(16, boss, bullets);
    ASSERT_EQ(bullets.size(), 6u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bullets[i].x, first.x + 66);
        EXPECT_EQ(bullets[i].y, first.y + 113);
        EXPECT_EQ(bullets[i + 3].x, boss.x + 66);
        EXPECT_EQ(bullets[i + 3].y, boss.y + 113);
    }
}

// Bullets

TEST(Bullets, MoveByTheirSpeedPerSecondAndAge) {
    Bullet b{10, 20, 125, -50, 0, 0};
    b.update(16);
    // 125 px/s over 0.016 s is 2 px and -50 px/s is -0.8 px. A frame of 0 ms must change neither
    // the position nor the age.
    EXPECT_DOUBLE_EQ(b.x, 12);
    EXPECT_DOUBLE_EQ(b.y, 19.2);
    EXPECT_EQ(b.age, 16);
    b.update(0);
    EXPECT_DOUBLE_EQ(b.x, 12);
    EXPECT_EQ(b.age, 16);
}

TEST(Bullets, OutOfBoundsOnlyWhenOutsideAndMovingAway) {
    struct Case {
        double x, y, vx, vy;
        bool out;
    };
    const Case cases[] = {
        {-10.5, 100, -1, 0, true},     {-10.5, 100, 1, 0, false},  {-10.5, 100, 0, 5, false},
        {-10, 100, -1, 0, false},      {100, -10.5, 0, -1, true},  {100, -10.5, 0, 1, false},
        {522.5, 100, 1, 0, true},      {522.5, 100, -1, 0, false}, {522, 100, 1, 0, false},
        {100, 490.5, 0, 1, true},      {100, 490, 0, 1, false},    {100, 490.5, 0, -1, false},
        {100, 489, 0, 250, false},     {-50, 600, 1, -1, false},   {-50, 600, 1, 1, true},
        {256, 240, -100, -100, false},
    };
    // The limits lie 10 px outside the 512 x 480 screen, at -10, 522 and 490, and a coin exactly
    // on one is still inside. The coin at (-50, 600) is past two limits: it stays while it is
    // heading back over both and goes once it moves away from either.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " v " << c.vx << "," << c.vy);
        // The extra parentheses keep the preprocessor from taking the commas inside the braces as
        // separators between macro arguments.
        EXPECT_EQ((Bullet{c.x, c.y, c.vx, c.vy, 1, 0}.out_of_bounds()), c.out);
    }
}

TEST_F(FightTest, CoinsLeavingTheScreenAreDroppedAndTheRestKeepTheirOrder) {
    BossScreen screen(make_state(3, 5));
    pass_intro(screen);
    screen.bullets = {
        {-10.5, 100, -1, 0, 0, 0},  // moving further left: dropped
        {-10.5, 110, 1, 0, 1, 0},   // coming back: kept
        {100, 489.9, 0, 10, 2, 0},  // passes 490 this frame: dropped
        {100, 489.0, 0, 10, 3, 0},  // still above 490: kept
        {600, 120, -100, 0, 0, 0},  // far right but heading in: kept
    };
    ASSERT_TRUE(frame(screen, 16));
    ASSERT_EQ(screen.bullets.size(), 3u);
    // The kind serves as a label here: of 0, 1, 2, 3, 0 the coins labelled 1 and 3 and the last
    // one remain, in that order.
    EXPECT_EQ(screen.bullets[0].kind, 1);
    EXPECT_EQ(screen.bullets[1].kind, 3);
    EXPECT_DOUBLE_EQ(screen.bullets[2].x, 598.4);
}

// Hits

TEST_F(FightTest, TheOrganisersTargetIncludesItsEdges) {
    struct Case {
        double dx, dy;
        bool hit;
    };
    const Case cases[] = {{0, -10, true},     {-5, -17, true},    {6, -3, true},
                          {-5, -3, true},     {6, -17, true},     {-5.01, -10, false},
                          {6.01, -10, false}, {0, -17.01, false}, {0, -2.99, false},
                          {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
        // Each case needs a new screen, because a hit makes the organiser immune for 1500 ms and
        // would hide the result of the next case.
        BossScreen screen(make_state(3, 4));
        pass_intro(screen);
        // The coin has no speed, so it is tested exactly where it is placed. The target spans -5
        // to 6 across and -17 to -3 down, which leaves the organiser's own position outside it.
        screen.bullets.push_back({screen.player.x + c.dx, screen.player.y + c.dy, 0, 0, 0, 0});
        ASSERT_TRUE(frame(screen, 16));
        EXPECT_EQ(screen.state.workers, c.hit ? 3 : 4);
    }
}

TEST_F(FightTest, AHitCostsOneWorkerAndTheNext1500MsAreSafe) {
    BossScreen screen(make_state(3, 3));
    pass_intro(screen);
    // A coin that hangs over the organiser.
    screen.bullets.push_back({screen.player.x, screen.player.y - 10, 0, 0, 1, 0});
    ASSERT_TRUE(frame(screen, 16));
    EXPECT_EQ(screen.state.workers, 2);
    EXPECT_EQ(screen.bullets.size(), 1u);  // the coin flies on
    // 93 more frames make 1488 ms: still safe. The 94th makes 1504 ms: hit again.
    for (int n = 1; n <= 93; ++n) {
        ASSERT_TRUE(frame(screen, 16));
        ASSERT_EQ(screen.state.workers, 2) << "frame " << n;
    }
    ASSERT_TRUE(frame(screen, 16));
    EXPECT_EQ(screen.state.workers, 1);
    // The last worker lost ends the fight at once, for the title screen.
    for (int n = 1; n <= 93; ++n) {
        ASSERT_TRUE(frame(screen, 16));
    }
    EXPECT_FALSE(frame(screen, 16));
    EXPECT_EQ(screen.state.workers, 0);
    // The pointer from next_screen() is owned by the caller, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<Screen> next(screen.next_screen());
    EXPECT_NE(dynamic_cast<TitleScreen*>(next.get()), nullptr);
}

// Both endings are due in the same frame and both make update return false. The worker count and
// the title screen show that the hit was taken into account.
TEST_F(FightTest, LosingTheLastWorkerIsJudgedBeforeTheGauge) {
    BossScreen screen(make_state(3, 1));
    pass_intro(screen);
    screen.progress = 1001;  // passed in the frame before
    screen.bullets.push_back({screen.player.x, screen.player.y - 10, 0, 0, 1, 0});
    EXPECT_FALSE(frame(screen, 16));
    EXPECT_EQ(screen.state.workers, 0);
    std::unique_ptr<Screen> next(screen.next_screen());
    EXPECT_NE(dynamic_cast<TitleScreen*>(next.get()), nullptr);
}

TEST_F(FightTest, WithoutWorkersEvenAFullGaugeLeadsToTheTitle) {
    BossScreen screen(make_state(3, 0));
    pass_intro(screen);
    // 200 ms is enough for the gauge to step, but a tenth of zero workers adds nothing. The fight
    // also goes on with no workers, since it is a hit or a full gauge that ends it.
    ASSERT_TRUE(frame(screen, 200));
    EXPECT_EQ(screen.progress, 0);  // no workers, no progress by itself
    screen.progress = 1000.5;
    EXPECT_FALSE(frame(screen, 16));
    std::unique_ptr<Screen> next(screen.next_screen());
    EXPECT_NE(dynamic_cast<TitleScreen*>(next.get()), nullptr);
}

TEST_F(FightTest, WithWorkersBelowZeroTheFirstHitEndsItAndTheGaugeFalls) {
    BossScreen screen(make_state(3, -2));
    pass_intro(screen);
    // 101 ms is just above the 100 needed for one step, which is a tenth of -2 and so lowers the
    // gauge to -0.2.
    ASSERT_TRUE(frame(screen, 101));
    EXPECT_DOUBLE_EQ(screen.progress, -0.2);
    screen.bullets.push_back({screen.player.x, screen.player.y - 10, 0, 0, 1, 0});
    // The count goes from -2 to -3. The end is judged by having no workers left, not by reaching
    // exactly 0.
    EXPECT_FALSE(frame(screen, 16));
    EXPECT_EQ(screen.state.workers, -3);
}

// The gauge and the end

TEST_F(FightTest, GaugeStepsOncePer100MsByATenthOfTheWorkers) {
    BossScreen screen(make_state(3, 5));
    pass_intro(screen);
    for (int n = 1; n <= 6; ++n) {
        ASSERT_TRUE(frame(screen, 16));  // 96 ms
    }
    EXPECT_EQ(screen.progress, 0);
    ASSERT_TRUE(frame(screen, 4));  // exactly 100: not yet
    EXPECT_EQ(screen.progress, 0);
    ASSERT_TRUE(frame(screen, 16));  // 116
    EXPECT_DOUBLE_EQ(screen.progress, 0.5);
    EXPECT_EQ(screen.tick, 16);
    ASSERT_TRUE(frame(screen, 350));  // a long frame takes one step only
    EXPECT_DOUBLE_EQ(screen.progress, 1.0);
    EXPECT_EQ(screen.tick, 266);
    // No time passes, but the 266 ms left over are still above 100, so the gauge steps again. A
    // backlog is worked off at one step per frame.
    ASSERT_TRUE(frame(screen, 0));
    EXPECT_DOUBLE_EQ(screen.progress, 1.5);
    EXPECT_EQ(screen.tick, 166);
}

TEST_F(FightTest, WonWhenTheGaugePasses1000) {
    BossScreen screen(make_state(99, 10));
    pass_intro(screen);
    screen.progress = 1000;
    // 95 + 16 = 111 is above 100, so the gauge steps in this frame by 10 / 10 = 1.
    screen.tick = 95;
    ASSERT_TRUE(frame(screen, 16));  // exactly 1000 is not enough; the step makes it 1001
    EXPECT_DOUBLE_EQ(screen.progress, 1001);
    const int clock = screen.state.clock;
    // The full gauge is noticed one frame after the step that filled it. That last frame still
    // counts on the clock, which the win screen takes over.
    EXPECT_FALSE(frame(screen, 16));
    EXPECT_EQ(screen.state.clock, clock + 16);
    std::unique_ptr<Screen> next(screen.next_screen());
    // Only looks at the screen that next owns, so it must not be deleted or used after next is
    // gone.
    auto* win = dynamic_cast<WinScreen*>(next.get());
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->state.seed, 99u);
    EXPECT_EQ(win->state.workers, 10);
    EXPECT_EQ(win->state.clock, clock + 16);
}

TEST(BossScreenNext, SuccessorByWorkersLeft) {
    struct Case {
        int workers;
        bool win;
    };
    const Case cases[] = {{1, true}, {7, true}, {0, false}, {-3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workers);
        GameState state = make_state(5, c.workers);
        // A clock other than the default of make_state, so the check below proves that it is
        // handed over and not set anew.
        state.clock = 600000;
        // The screen has never been updated: the successor follows from the worker count alone.
        const BossScreen screen(state);
        std::unique_ptr<Screen> next(screen.next_screen());
        auto* win = dynamic_cast<WinScreen*>(next.get());
        EXPECT_EQ(win != nullptr, c.win);
        EXPECT_EQ(dynamic_cast<TitleScreen*>(next.get()) != nullptr, !c.win);
        if (win) {
            EXPECT_EQ(win->state.workers, c.workers);
            EXPECT_EQ(win->state.clock, 600000);
            EXPECT_EQ(win->state.seed, 5u);
        }
    }
}

// Bottles

TEST_F(FightTest, AThrowNeedsTheCooldownBelowZeroSoTheFirstFrameThrowsNothing) {
    BossScreen screen(make_state(3, 5));
    pass_intro(screen);
    ASSERT_TRUE(frame(screen, 16, {Button::A}));
    EXPECT_TRUE(screen.bottles.empty());
    // The cooldown starts at 0, which is not below 0, so this frame counts it down without
    // throwing. A cooldown of 1500 likewise has to run below 0 first.
    EXPECT_EQ(screen.throw_cooldown, -16);
    ASSERT_TRUE(frame(screen, 16));  // below 0 and nothing thrown: it stays
    EXPECT_EQ(screen.throw_cooldown, -16);
    ASSERT_TRUE(frame(screen, 16, {Button::A}));
    ASSERT_EQ(screen.bottles.size(), 1u);
    // A bottle starts 20 px above the organiser's position, 416 - 20 = 396, and does not move in
    // the frame it is thrown. The cooldown is still the full 1500 in that frame as well.
    EXPECT_EQ(screen.bottles[0].x, 240);
    EXPECT_EQ(screen.bottles[0].y, 396);
    EXPECT_EQ(screen.throw_cooldown, 1500);
    ASSERT_TRUE(frame(screen, 16, {Button::A}));
    EXPECT_EQ(screen.bottles[0].y, 392);  // 250 px/s upwards
    EXPECT_EQ(screen.throw_cooldown, 1484);

    // Pressing in every frame: the next throw comes when 1500 has run down below 0.
    int frames = 1;
    // The count starts at 1 for the frame just played, and the limit of 200 ends the loop if no
    // second bottle comes.
    while (screen.bottles.size() == 1 && frames < 200) {
        ASSERT_TRUE(frame(screen, 16, {Button::A}));
        ++frames;
    }
    EXPECT_EQ(frames, 95);  // 94 frames take it to -4, the 95th throws
}

TEST_F(FightTest, HoldingTheButtonThrowsNothing) {
    BossScreen screen(make_state(3, 5));
    pass_intro(screen);
    input.press(Button::A);
    for (int n = 0; n < 200; ++n) {
        // The fresh press is wiped before the first update too, so the screen sees a held button
        // only. 200 frames make 3200 ms, far longer than a cooldown, so waiting is not what
        // prevents a throw.
        input.pressed.clear();  // held from one press, never pressed again
        ASSERT_TRUE(screen.update(input, audio, 16));
    }
    EXPECT_TRUE(screen.bottles.empty());
}

TEST_F(FightTest, ABottleThatHitsHurtsTheBossAndFillsTheGauge) {
    BossScreen screen(make_state(3, 0));  // no workers: the gauge moves only by bottles
    pass_intro(screen);
    ASSERT_TRUE(frame(screen, 16));
    // Bottles are tested before the boss moves, so the next update measures them against this
    // position and the edges can be placed exactly.
    const double bx = screen.boss.x;
    const double by = screen.boss.y;
    // The target runs from (bx + 32, by + 16) to (bx + 112, by + 80), edges included; the
    // bottle moves 4 px up in a 16 ms frame before it is tested.
    screen.bottles.push_back({bx + 32, by + 84});     // reaches the bottom edge: hit
    screen.bottles.push_back({bx + 31.99, by + 60});  // just left of it: miss
    screen.bottles.push_back({bx + 112, by + 20});    // right edge, near the top: hit
    screen.bottles.push_back({bx + 60, by + 84.01});  // still below: miss
    const int wave_timer = screen.boss.wave_timer;
    ASSERT_TRUE(frame(screen, 16));
    // A spent bottle is moved to y = -100 instead of being removed during the hit test, so the
    // four indices still match the order of insertion.
    EXPECT_EQ(screen.bottles[0].y, -100);
    EXPECT_DOUBLE_EQ(screen.bottles[1].y, by + 56);
    EXPECT_EQ(screen.bottles[2].y, -100);
    EXPECT_NEAR(screen.bottles[3].y, by + 80.01, 1e-9);
    // Two hits at 10 points each; with no workers there is no other source.
    EXPECT_DOUBLE_EQ(screen.progress, 20);
    EXPECT_EQ(samples, (std::vector<std::string>{"oof.wav", "oof.wav"}));
    // The hit sets 2500 and the boss's own update takes 16 off in the same frame. His countdown to
    // the next attack stands still while he is hurt, so hits delay the coins.
    EXPECT_EQ(screen.boss.hurt_timer, 2500 - 16);
    EXPECT_EQ(screen.boss.wave_timer, wave_timer);

    // The spent bottles are out of play above the screen and never hit again. While hurt, a
    // new hit restarts the hurt time and still counts.
    screen.bottles.erase(screen.bottles.begin() + 3);
    screen.bottles.erase(screen.bottles.begin() + 1);
    for (int n = 0; n < 10; ++n) {
        ASSERT_TRUE(frame(screen, 16));
    }
    EXPECT_EQ(screen.boss.hurt_timer, 2500 - 16 * 11);
    EXPECT_DOUBLE_EQ(screen.progress, 20);
    screen.bottles.push_back({screen.boss.x + 50, screen.boss.y + 50});
    ASSERT_TRUE(frame(screen, 16));
    // The hurt time is set back to 2500 and not added to the 2324 ms that were left.
    EXPECT_EQ(screen.boss.hurt_timer, 2500 - 16);
    EXPECT_DOUBLE_EQ(screen.progress, 30);
    EXPECT_EQ(screen.boss.wave_timer, wave_timer);
    EXPECT_EQ(samples.size(), 3u);
}

// The organiser

TEST_F(FightTest, OneDirectionAtATimeAndTheOrganiserStaysInTheLowerHalf) {
    BossScreen screen(make_state(3, 5));
    pass_intro(screen);
    screen.player.hurt_timer = 1000000;
    input.press(Button::Left);
    input.press(Button::Up);
    for (int n = 0; n < 100; ++n) {
        ASSERT_TRUE(frame(screen, 16));
    }
    EXPECT_EQ(screen.player.facing, Direction::West);
    // 100 frames of 16 ms at 100 px/s make 160 px. Up is held as well but has no effect, since
    // Left comes before it.
    EXPECT_NEAR(screen.player.x, 240 - 160, 1e-9);
    EXPECT_EQ(screen.player.y, 416);
    for (int n = 0; n < 100; ++n) {
        ASSERT_TRUE(frame(screen, 16));
    }
    // Another 160 px from x = 80 would lead to -80, so the organiser stops at the left limit of
    // 16.
    EXPECT_EQ(screen.player.x, 16);

    input.release(Button::Left);  // Up alone now
    for (int n = 0; n < 200; ++n) {
        ASSERT_TRUE(frame(screen, 16));
    }
    EXPECT_EQ(screen.player.facing, Direction::North);
    // The way up ends at y = 240, half the screen's height. It is 176 px long, 110 of the 200
    // frames.
    EXPECT_EQ(screen.player.y, 240);

    input.release(Button::Up);
    ASSERT_TRUE(frame(screen, 16));
    EXPECT_FALSE(screen.player.moving);
    EXPECT_EQ(screen.player.y, 240);

    input.press(Button::Right);
    input.press(Button::Down);  // Right wins over Down
    for (int n = 0; n < 400; ++n) {
        ASSERT_TRUE(frame(screen, 16));
    }
    // The right limit of 496 mirrors the left one, 16 px from the edge of a 512 px screen. The 400
    // frames would cover 640 px.
    EXPECT_EQ(screen.player.x, 496);
    EXPECT_EQ(screen.player.y, 240);
    input.release(Button::Right);
    for (int n = 0; n < 200; ++n) {
        ASSERT_TRUE(frame(screen, 16));
    }
    EXPECT_EQ(screen.player.facing, Direction::South);
    // The lower limit is 448, which is 208 px below 240 and reached after 130 frames.
    EXPECT_EQ(screen.player.y, 448);
}

TEST(BossPlayer, WalkingClockAndHurtTime) {
    BossScreen::Player player;
    EXPECT_EQ(player.x, 240);
    EXPECT_EQ(player.y, 416);
    EXPECT_FALSE(player.moving);
    EXPECT_EQ(player.facing, Direction::North);
    EXPECT_EQ(player.hurt_timer, 0);
    EXPECT_EQ(player.anim_timer, 0);
    player.update(350);
    EXPECT_EQ(player.anim_timer, 350);
    player.update(20);  // runs whether or not the organiser walks
    // The walking clock wraps at 360: 350 + 20 = 370 becomes 10.
    EXPECT_EQ(player.anim_timer, 10);
    EXPECT_EQ(player.y, 416);
    player.update(4294967295u);  // 2^32 - 1 = 255 mod 360
    EXPECT_EQ(player.anim_timer, 265);
    player.hurt();
    EXPECT_EQ(player.hurt_timer, 1500);
    player.update(1000);
    EXPECT_EQ(player.hurt_timer, 500);
    player.update(600);
    // The timer may pass below 0 once and then stands still, so the next update leaves it at -100.
    EXPECT_EQ(player.hurt_timer, -100);
    player.update(600);
    EXPECT_EQ(player.hurt_timer, -100);
    player.move(Direction::East);
    player.update(10);
    EXPECT_DOUBLE_EQ(player.x, 241);
    player.stop();
    player.update(10);
    // Stopping halts the movement but keeps the facing, so the organiser goes on looking east.
    EXPECT_DOUBLE_EQ(player.x, 241);
    EXPECT_EQ(player.facing, Direction::East);
}

// Drawing

namespace {

constexpr std::uint32_t kBlack = 0x000000FF;
constexpr std::uint32_t kBottle = 0xC0FFEEFF;
constexpr std::uint32_t kText = 0xFFFFFFFF;
constexpr std::uint32_t kBox = 0x3030C0FF;

// The cell sits in the top four bits, enough for the 16 cells of the sheet: cell 5 gives
// 0x500080FF. The cast comes before the shift because cells from 8 up would not fit a signed int.
std::uint32_t coin_colour(int cell) {
    return (static_cast<std::uint32_t>(cell) << 28) | 0x80FFu;
}
std::uint32_t man_colour(int cell) {
    return (static_cast<std::uint32_t>(cell + 1) << 20) | 0x20FFu;
}
// One is added so that cell 0 becomes 0x100000FF and can be told from the black background.
std::uint32_t bar_colour(int cell) {
    return (static_cast<std::uint32_t>(cell + 1) << 28) | 0xFFu;
}

void write_screen_fixtures(const TempContent& content) {
    // Each 16 px cell gets a colour of its own, so one pixel tells which cell was drawn. The sheet
    // has one row per kind of coin and four columns for the spin.
    write_png(content.path("coins.png"), 64, 64,
              [](int x, int y) { return coin_colour(y / 16 * 4 + x / 16); });
    write_png(content.path("bottle.png"), 4, 16, [](int, int) { return kBottle; });
    write_png(content.path("unionman.png"), 96, 64, [](int x, int) { return man_colour(x / 32); });
    // The whole sheet is solid, so a glyph fills its cell whatever the character, and the tests
    // can find the ends of a text without knowing letter shapes.
    write_png(content.path("text.png"), 128, 96, [](int, int) { return kText; });
    write_png(content.path("box.png"), 24, 24, [](int, int) { return kBox; });
    write_png(content.path("bars.png"), 18, 8, [](int x, int) { return bar_colour(x / 2); });
    // The boss is not under test here: see-through parts keep him out of the way.
    for (const char* part : {"ruduz-face.png", "ruduz-shine.png", "ruduz-eyes.png",
                             "ruduz-eyebrows.png", "ruduz-mouth.png"}) {
        // A value of 0 has an alpha of 0, so these parts leave the background visible.
        write_png(content.path(part), 160, 192, [](int, int) { return 0u; });
    }
}

}  // namespace

TEST_F(FightTest, CoinsSpinThroughTheirRowAndBottlesFly) {
    write_screen_fixtures(content);
    auto graphics = make_graphics(512, 480);
    BossScreen screen(make_state(3, 5));
    pass_intro(screen);
    struct Case {
        int kind;
        int age;
        int cell;
    };
    // The cell is kind * 4 plus the age in steps of 100 ms, wrapping after four. Kind 1 at age
    // 1234 is at step 12, back at column 0, so cell 4; kind 2 at 1399 is at step 13, column 1, so
    // cell 9.
    const Case cases[] = {{0, 0, 0},    {0, 99, 0},   {1, 100, 5},  {2, 250, 10},
                          {3, 399, 15}, {3, 400, 12}, {1, 1234, 4}, {2, 1399, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.age);
        screen.bullets = {{100.9, 200.9, 0, 0, c.kind, c.age}};
        screen.bottles = {{50.7, 300.2}};
        graphics->clear();
        screen.draw(*graphics);
        const auto pixels = read_pixels(*graphics);
        // The coin's cell with its top-left corner at trunc(100.9 - 8), trunc(200.9 - 8).
        EXPECT_EQ(pixel(pixels, 512, 92, 192), coin_colour(c.cell));
        EXPECT_EQ(pixel(pixels, 512, 107, 207), coin_colour(c.cell));
        EXPECT_EQ(pixel(pixels, 512, 91, 192), kBlack);
        EXPECT_EQ(pixel(pixels, 512, 108, 207), kBlack);
        // A bottle is drawn from its position without an offset: (50.7, 300.2) is cut to (50,
        // 300), and the 4 x 16 image ends at (53, 315).
        EXPECT_EQ(pixel(pixels, 512, 50, 300), kBottle);
        EXPECT_EQ(pixel(pixels, 512, 53, 315), kBottle);
        EXPECT_EQ(pixel(pixels, 512, 54, 300), kBlack);
        EXPECT_EQ(pixel(pixels, 512, 50, 316), kBlack);
    }
}

TEST_F(FightTest, OrganiserBlinksWhileHurtAndWalksThroughThreeCells) {
    write_screen_fixtures(content);
    auto graphics = make_graphics(512, 480);
    BossScreen screen(make_state(3, 5));
    pass_intro(screen);
    struct Case {
        int hurt_timer;
        int anim_timer;
        int cell;  // -1: hidden
    };
    // The organiser is hidden while hurt_timer / 125 is odd: 1500 gives 12 and shows him, 1499
    // down to 1375 give 11 and hide him, 1374 gives 10. The cell is anim_timer / 120, so it
    // changes at 120 and 240.
    const Case cases[] = {
        {0, 0, 0},
        {0, 119, 0},
        {0, 120, 1},
        {0, 359, 2},
        {1500, 0, 0},
        {1499, 0, -1},
        {1400, 0, -1},
        {1375, 0, -1},
        {1374, 0, 0},
        {125, 240, -1},
        {124, 240, 2},
        {-4, 130, 1},
        // A long frame can leave the timer far below 0: the organiser is shown, not hidden.
        {-130, 130, 1},
        {-260, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hurt_timer << " " << c.anim_timer);
        // Both timers are set by hand and no update runs before the drawing, so each case shows
        // exactly these values.
        screen.player.hurt_timer = c.hurt_timer;
        screen.player.anim_timer = c.anim_timer;
        graphics->clear();
        screen.draw(*graphics);
        const auto pixels = read_pixels(*graphics);
        // Drawn with its top-left corner at (240 - 16, 416 - 32), 32 x 64.
        const std::uint32_t expected = c.cell < 0 ? kBlack : man_colour(c.cell);
        EXPECT_EQ(pixel(pixels, 512, 224, 384), expected);
        EXPECT_EQ(pixel(pixels, 512, 255, 447), expected);
        EXPECT_EQ(pixel(pixels, 512, 223, 400), kBlack);
        EXPECT_EQ(pixel(pixels, 512, 256, 400), kBlack);
    }
}

TEST_F(FightTest, OverlaysStatusLabelGaugeAndDialog) {
    write_screen_fixtures(content);
    auto graphics = make_graphics(512, 480);
    BossScreen screen(make_state(3, 12));
    ASSERT_TRUE(frame(screen, 16));               // the first opening line is set
    ASSERT_TRUE(frame(screen, 16, {Button::A}));  // and shown whole
    // Set directly, because the gauge does not move during the opening lines, and the dialog is
    // wanted in the same picture.
    screen.progress = 500;
    graphics->clear();
    screen.draw(*graphics);
    auto pixels = read_pixels(*graphics);
    // "Workers: 12" from (0, 0): 11 glyphs.
    EXPECT_EQ(pixel(pixels, 512, 0, 0), kText);
    EXPECT_EQ(pixel(pixels, 512, 87, 15), kText);
    EXPECT_EQ(pixel(pixels, 512, 88, 0), kBlack);
    // The clock "9:00 am" ends at the right edge.
    EXPECT_EQ(pixel(pixels, 512, 456, 0), kText);
    EXPECT_EQ(pixel(pixels, 512, 455, 0), kBlack);
    EXPECT_EQ(pixel(pixels, 512, 511, 15), kText);
    // "Negotiations", 12 glyphs centred on 256 at y = 448: 208 to 303.
    EXPECT_EQ(pixel(pixels, 512, 208, 448), kText);
    EXPECT_EQ(pixel(pixels, 512, 303, 463), kText);
    EXPECT_EQ(pixel(pixels, 512, 207, 448), kBlack);
    EXPECT_EQ(pixel(pixels, 512, 304, 448), kBlack);
    // The gauge at (0, 468): half full, so the cell at x = 256 is cell 4.
    EXPECT_EQ(pixel(pixels, 512, 0, 468), bar_colour(2));
    // The cells are 2 px wide. The filled part uses cell 3 up to x = 255, the level itself is one
    // cell at 512 * 500 / 1000 = 256, and the empty part follows from 258; cells 2 and 6 are the
    // two ends.
    EXPECT_EQ(pixel(pixels, 512, 254, 475), bar_colour(3));
    EXPECT_EQ(pixel(pixels, 512, 256, 475), bar_colour(4));
    EXPECT_EQ(pixel(pixels, 512, 258, 468), bar_colour(5));
    EXPECT_EQ(pixel(pixels, 512, 511, 475), bar_colour(6));
    EXPECT_EQ(pixel(pixels, 512, 0, 467), kBlack);
    // The framed dialog box over everything, from (64, 32) to (447, 127).
    EXPECT_EQ(pixel(pixels, 512, 64, 32), kBox);
    EXPECT_EQ(pixel(pixels, 512, 447, 127), kBox);
    // The text starts 16 px in from the box's corner on both axes.
    EXPECT_EQ(pixel(pixels, 512, 80, 48), kText);

    ASSERT_TRUE(frame(screen, 16, {Button::A}));  // dismissed
    graphics->clear();
    screen.draw(*graphics);
    pixels = read_pixels(*graphics);
    // The same corner showed the box before, so black here means the dialog is no longer drawn.
    EXPECT_EQ(pixel(pixels, 512, 447, 127), kBlack);
}
