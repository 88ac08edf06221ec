// The pause menu of the play screens through the real frame loop: moving through its rows with
// the keyboard and a controller, the sound level, keys of the player's choice kept over a
// restart, and leaving the run.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "autoplay/frame_driver.h"
#include "engine/key_names.h"
#include "engine/settings.h"
#include "game/config.h"
#include "game/controls.h"
#include "game/maze_screen.h"
#include "game/title_screen.h"
#include "tests/support.h"

using autoplay::FrameDriver;
using testing_support::CaptureStderr;
using testing_support::VirtualPad;
using testing_support::write_bytes;
using Drawing = FrameDriver::Drawing;
using Item = PauseMenu::Item;
using Page = PauseMenu::Page;

namespace {

// The game's actions, by their place in its controls list.
constexpr int kWalkUp = 0;
constexpr int kWalkDown = 1;
constexpr int kAct = 4;
constexpr int kPause = 5;
constexpr int kSound = 6;
constexpr int kActions = 8;
constexpr int kResetRow = kActions + PauseMenu::kResetRow;

// A game in the warehouse, past its opening texts, that keeps its settings in a folder of the
// test's own; the content is the build's.
struct Play {
    explicit Play(const std::string& place) {
        h.game.keep_settings(place, "header");
        GameState state{4321, 5, kClockStart + 7 * kClockMinute};
        auto* maze = new MazeScreen(state, 99);
        maze->intro_index = MazeScreen::kIntroText.size();
        h.start(maze);
        frames(3);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(h.frame(16, Drawing::Step));
        }
    }
    // A key pressed in one frame and let go in the next.
    void tap(SDL_Scancode key) {
        h.key(key, true);
        frames(1);
        h.key(key, false);
        frames(1);
    }
    void taps(SDL_Scancode key, int count) {
        for (int i = 0; i < count; ++i) {
            tap(key);
        }
    }
    // From play: the menu open on its controls page.
    void open_controls() {
        tap(SDL_SCANCODE_ESCAPE);
        taps(SDL_SCANCODE_DOWN, static_cast<int>(Item::Controls));
        tap(SDL_SCANCODE_SPACE);
        ASSERT_EQ(h.game.menu.page, Page::Controls);
    }
    // The action button by its first key now.
    void take() { tap(static_cast<SDL_Scancode>(h.game.input.keys_of(kAct).front())); }
    // On the controls page: the row's action takes the key.
    void rebind(int row, SDL_Scancode key) {
        h.game.menu.chosen = row;
        take();
        ASSERT_TRUE(h.game.menu.capturing);
        tap(key);
    }
    const MenuView::Row& chosen_row() const {
        static MenuView view;
        view = h.game.menu_view();
        return view.rows.at(static_cast<std::size_t>(view.chosen));
    }
    FrameDriver h;
};

// A folder of the test's own for the settings file, removed with it; the working folder (and so
// the content) stays the build's.
class SettingsFolder {
public:
    SettingsFolder() {
        char name[] = "/tmp/tarvick-menu-XXXXXX";
        if (!mkdtemp(name)) {
            throw std::runtime_error("mkdtemp failed");
        }
        folder = name;
    }
    ~SettingsFolder() {
        std::remove(place().c_str());
        rmdir(folder.c_str());
    }
    std::string place() const { return folder + "/settings.txt"; }

private:
    std::string folder;
};

std::string read_text(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<int> keys_of(std::initializer_list<SDL_Scancode> keys) {
    return std::vector<int>(keys.begin(), keys.end());
}

}  // namespace

// Up and down move through the rows of each page and wrap at the ends, from every row; the
// labels of the rows are the menu's.
TEST(PauseMenu, UpAndDownMoveThroughEveryRowAndWrap) {
    SettingsFolder folder;
    Play play(folder.place());
    struct Case {
        Page page;
        int rows;
    };
    for (const Case& c :
         {Case{Page::Main, static_cast<int>(Item::Count)}, Case{Page::Controls, kActions + 2},
          Case{Page::Leave, static_cast<int>(PauseMenu::Answer::Count)}}) {
        for (int from = 0; from < c.rows; ++from) {
            for (SDL_Scancode key : {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(c.page)) + " row " +
                             std::to_string(from) + (key == SDL_SCANCODE_UP ? " up" : " down"));
                if (!play.h.game.paused) {
                    play.tap(SDL_SCANCODE_P);
                }
                play.h.game.menu.show(c.page, from);
                play.tap(key);
                const int expected = (from + (key == SDL_SCANCODE_UP ? c.rows - 1 : 1)) % c.rows;
                EXPECT_EQ(play.h.game.menu.chosen, expected);
                EXPECT_EQ(play.h.game.menu.page, c.page);
                EXPECT_TRUE(play.h.game.paused);
            }
        }
    }
    play.h.game.menu.open(true);
    std::vector<std::string> labels;
    for (const MenuView::Row& row : play.h.game.menu_view().rows) {
        labels.push_back(row.label);
    }
    const std::vector<std::string> expected = {"Play on", "Sound", "Controls...", "Full screen",
                                               "Back to the title"};
    EXPECT_EQ(labels, expected);
}

// The rows taken with the action button: play on, full screen on and off, the controls page and
// back; the pause keys play on from every page. A controller does the same with its d-pad, its
// confirm button (SDL's B) and Start.
TEST(PauseMenu, TheRowsDoWhatTheySayWithAKeyboardOrAController) {
    SettingsFolder folder;
    Play play(folder.place());
    Game& game = play.h.game;
    play.tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(game.paused);
    play.tap(SDL_SCANCODE_SPACE);
    EXPECT_FALSE(game.paused) << "Play on";

    play.tap(SDL_SCANCODE_P);
    play.taps(SDL_SCANCODE_UP, 2);
    ASSERT_EQ(play.chosen_row().label, "Full screen");
    EXPECT_EQ(play.chosen_row().value, "off");
    play.tap(SDL_SCANCODE_SPACE);
    EXPECT_TRUE(game.graphics->config.fullscreen);
    EXPECT_EQ(play.chosen_row().value, "on");
    play.tap(SDL_SCANCODE_RIGHT);
    EXPECT_FALSE(game.graphics->config.fullscreen);
    EXPECT_TRUE(game.paused);

    for (Page page : {Page::Main, Page::Controls, Page::Leave}) {
        for (SDL_Scancode key : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_P, SDL_SCANCODE_RETURN}) {
            if (!game.paused) {
                play.tap(SDL_SCANCODE_P);
            }
            game.menu.show(page, 0);
            play.tap(key);
            EXPECT_FALSE(game.paused) << static_cast<int>(page) << " " << key;
        }
    }

    VirtualPad pad;
    play.frames(1);
    ASSERT_TRUE(pad.opened());
    const auto button = [&play, &pad](SDL_GameControllerButton b) {
        pad.set_button(b, true);
        play.frames(1);
        pad.set_button(b, false);
        play.frames(1);
    };
    button(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(game.paused);
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    button(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(game.menu.page, Page::Controls);
    // The controller's buttons are shown beside the keys.
    const MenuView view = game.menu_view();
    EXPECT_EQ(view.rows[kWalkUp].extra, "D-pad up");
    EXPECT_EQ(view.rows[kAct].extra, "Pad B");
    EXPECT_EQ(view.rows[kPause].value, "Escape, P");
    EXPECT_EQ(view.rows[kPause].extra, "Start");
    game.menu.chosen = kActions + PauseMenu::kBackRow;
    button(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(game.menu.page, Page::Main);
    EXPECT_EQ(game.menu.chosen, static_cast<int>(Item::Controls));
    button(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(game.paused);
}

// Left and right set the level of all sound, heard at once (the mixer's master volume), and the
// settings keep it (written off the frame: the test waits for the writer before it reads); M
// switches it off and back to the same level, and while it is off left and right step from that
// level. Level 0 is the sound off, as M switches it, and M brings it back at 1. A restart starts
// at the kept level.
TEST(PauseMenu, TheSoundLevelIsHeardAtOnceAndKept) {
    SettingsFolder folder;
    const std::string place = folder.place();
    {
        Play play(place);
        Game& game = play.h.game;
        EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
        play.tap(SDL_SCANCODE_ESCAPE);
        play.tap(SDL_SCANCODE_DOWN);
        ASSERT_EQ(play.chosen_row().label, "Sound");
        play.taps(SDL_SCANCODE_LEFT, 3);
        EXPECT_EQ(game.settings.sound_level, 7);
        EXPECT_EQ(Mix_MasterVolume(-1), 7 * MIX_MAX_VOLUME / 10);
        EXPECT_EQ(play.chosen_row().value, "[=======   ] 7");
        game.settings_writer->wait();
        EXPECT_EQ(Settings::load(place).sound_level, 7);
        play.tap(SDL_SCANCODE_M);
        EXPECT_EQ(Mix_MasterVolume(-1), 0);
        EXPECT_TRUE(game.paused);
        EXPECT_EQ(play.chosen_row().value, "off (M)");
        play.tap(SDL_SCANCODE_M);
        EXPECT_EQ(Mix_MasterVolume(-1), 7 * MIX_MAX_VOLUME / 10);
        // Off at 7: left and right step from 7 and bring the sound back.
        struct Step {
            SDL_Scancode key;
            int level;
        };
        for (const Step& step : {Step{SDL_SCANCODE_LEFT, 6}, Step{SDL_SCANCODE_RIGHT, 7}}) {
            SCOPED_TRACE(step.level);
            play.tap(SDL_SCANCODE_M);
            ASSERT_TRUE(game.settings.muted);
            play.tap(step.key);
            EXPECT_FALSE(game.settings.muted);
            EXPECT_EQ(game.settings.sound_level, step.level);
            EXPECT_EQ(Mix_MasterVolume(-1), step.level * MIX_MAX_VOLUME / 10);
        }
        // Right past the top stays at 10; left past the bottom at 0, which is the sound off.
        play.taps(SDL_SCANCODE_RIGHT, 5);
        EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
        play.taps(SDL_SCANCODE_LEFT, 12);
        EXPECT_EQ(game.settings.sound_level, 0);
        EXPECT_TRUE(game.settings.muted) << "nothing heard, yet the sound said on";
        EXPECT_EQ(Mix_MasterVolume(-1), 0);
        EXPECT_EQ(play.chosen_row().value, "off (M)");
        // M brings it back at 1, and so does right.
        play.tap(SDL_SCANCODE_M);
        EXPECT_FALSE(game.settings.muted);
        EXPECT_EQ(Mix_MasterVolume(-1), 1 * MIX_MAX_VOLUME / 10);
        play.tap(SDL_SCANCODE_LEFT);
        EXPECT_TRUE(game.settings.muted);
        play.taps(SDL_SCANCODE_RIGHT, 4);
        EXPECT_FALSE(game.settings.muted);
        EXPECT_EQ(Mix_MasterVolume(-1), 4 * MIX_MAX_VOLUME / 10);
    }
    Play again(place);
    EXPECT_EQ(again.h.game.settings.sound_level, 4);
    EXPECT_EQ(Mix_MasterVolume(-1), 4 * MIX_MAX_VOLUME / 10);
}

// The menu holds every sound where it is: a change of the level plays the game's level sample on
// a fresh channel, so that the new level is heard at once, while the rest stays held.
TEST(PauseMenu, AChangeOfLevelIsHeardWhileTheRestHolds) {
    SettingsFolder folder;
    Play play(folder.place());
    Game& game = play.h.game;
    const std::string sample = game.config.level_sample;
    ASSERT_FALSE(sample.empty());
    game.audio->play_sample("rocket.wav");
    play.tap(SDL_SCANCODE_ESCAPE);
    play.tap(SDL_SCANCODE_DOWN);
    ASSERT_EQ(play.chosen_row().label, "Sound");
    ASSERT_GE(Mix_Paused(-1), 1);
    ASSERT_EQ(Mix_Playing(-1), Mix_Paused(-1)) << "a channel plays on in the menu";
    std::vector<std::string> played;
    game.audio->on_sample = [&played](const std::string& name) { played.push_back(name); };
    for (SDL_Scancode key : {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}) {
        SCOPED_TRACE(key);
        played.clear();
        play.tap(key);
        EXPECT_EQ(played, std::vector<std::string>{sample});
        EXPECT_NE(game.audio->samples.at("content/" + sample), nullptr) << "not in content/";
        EXPECT_GE(Mix_Playing(-1) - Mix_Paused(-1), 1) << "the level sample is not playing";
        EXPECT_GE(Mix_Paused(-1), 1) << "the held sound plays";
        EXPECT_EQ(Mix_PausedMusic(), 1);
    }
    // Up and down play nothing.
    played.clear();
    play.tap(SDL_SCANCODE_DOWN);
    EXPECT_TRUE(played.empty());
}

// A key chosen for an action on the controls page is used in play at once and after a restart;
// the action's earlier first key stays as its second, any other is let go.
TEST(PauseMenu, AChosenKeyIsUsedInPlayAndKeptOverARestart) {
    SettingsFolder folder;
    const std::string place = folder.place();
    {
        Play play(place);
        play.open_controls();
        play.rebind(kWalkUp, SDL_SCANCODE_K);
        EXPECT_FALSE(play.h.game.menu.capturing);
        EXPECT_EQ(play.h.game.menu_view().rows[kWalkUp].value, "K, Up arrow");
        EXPECT_EQ(play.h.game.menu_view().note, "K now Walk up; W freed");
        play.h.game.settings_writer->wait();
        EXPECT_NE(read_text(place).find("keys.walk_up=k,up\n"), std::string::npos)
            << read_text(place);
        play.tap(SDL_SCANCODE_ESCAPE);
        ASSERT_FALSE(play.h.game.paused);
        play.h.key(SDL_SCANCODE_K, true);
        play.frames(1);
        EXPECT_TRUE(play.h.game.input.is_held(Input::Button::Up));
        play.h.key(SDL_SCANCODE_K, false);
        play.h.key(SDL_SCANCODE_W, true);
        play.frames(1);
        EXPECT_FALSE(play.h.game.input.is_held(Input::Button::Up)) << "W was let go";
        play.h.key(SDL_SCANCODE_W, false);
    }
    Play again(place);
    const MazeScreen& maze = static_cast<const MazeScreen&>(*again.h.game.screen);
    const double y = maze.player.y;
    const double x = maze.player.x;
    again.h.key(SDL_SCANCODE_K, true);
    again.frames(20);
    again.h.key(SDL_SCANCODE_K, false);
    EXPECT_TRUE(maze.player.y != y || maze.player.x != x || maze.player.facing == Direction::North)
        << "K did not walk up";
    EXPECT_EQ(again.h.game.input.keybind(SDL_SCANCODE_K), Input::Button::Up);
    EXPECT_EQ(again.h.game.input.keys_of(kWalkUp), keys_of({SDL_SCANCODE_K, SDL_SCANCODE_UP}));
}

// A key that another action had moves to the chosen one, and the menu says which action lost
// it; the loser keeps its other keys. Taking a command's key (M) neither mutes nor keeps it
// there. Escape while a key is awaited changes nothing; Escape itself is never bound, and
// opens and closes the menu whatever the keys. Reset puts every key back.
TEST(PauseMenu, ConflictsEscapeAndReset) {
    SettingsFolder folder;
    const std::string place = folder.place();
    Play play(place);
    Game& game = play.h.game;
    play.open_controls();

    play.rebind(kWalkUp, SDL_SCANCODE_SPACE);
    EXPECT_EQ(game.menu_view().note, "Space moved here from Action; W freed");
    EXPECT_EQ(game.input.keybind(SDL_SCANCODE_SPACE), Input::Button::Up);
    EXPECT_EQ(game.input.keys_of(kAct), keys_of({SDL_SCANCODE_Z, SDL_SCANCODE_KP_2}));

    play.rebind(kWalkUp, SDL_SCANCODE_M);
    EXPECT_FALSE(game.settings.muted) << "the key chosen also muted";
    EXPECT_EQ(game.menu_view().note, "M moved here from Sound off/on; Up arrow freed");
    EXPECT_TRUE(game.input.keys_of(kSound).empty());
    EXPECT_EQ(game.menu_view().rows[kSound].value, "none");

    const auto before = game.input.changed_keys();
    play.rebind(kAct, SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(game.menu.capturing);
    EXPECT_TRUE(game.paused) << "Escape while a key is awaited closed the menu";
    EXPECT_EQ(game.menu.page, Page::Controls);
    EXPECT_EQ(game.menu_view().note, "Nothing changed");
    EXPECT_EQ(game.input.changed_keys(), before);
    EXPECT_EQ(game.input.bind_action(kWalkUp, SDL_SCANCODE_ESCAPE), Input::kRefused);

    // Walking up, walking down and the action drive the menu: none gives up its last key.
    play.rebind(kWalkUp, SDL_SCANCODE_KP_2);
    play.rebind(kWalkUp, SDL_SCANCODE_Z);
    EXPECT_EQ(game.menu_view().note, "Action needs Z: choose another");
    EXPECT_EQ(game.input.keys_of(kAct), keys_of({SDL_SCANCODE_Z}));

    // P given to walking down: Escape still closes and opens the menu, P walks.
    play.rebind(kWalkDown, SDL_SCANCODE_P);
    EXPECT_EQ(game.menu_view().note, "P moved here from Pause; S freed");
    play.tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(game.paused);
    play.tap(SDL_SCANCODE_P);
    EXPECT_FALSE(game.paused);
    play.tap(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(game.paused);

    // Kept as changed, then reset.
    game.menu.show(Page::Controls, 0);
    game.settings_writer->wait();
    Settings kept = Settings::load(place);
    EXPECT_EQ(kept.keys["sound"], std::vector<int>{});
    EXPECT_EQ(kept.keys["pause"], std::vector<int>{});
    game.menu.show(Page::Controls, kResetRow);
    play.take();
    EXPECT_EQ(game.menu_view().note, "Every key as at first");
    EXPECT_EQ(game.input.key_binds, Input::kDefaultKeyBinds);
    EXPECT_EQ(game.input.commandbind(SDL_SCANCODE_P), Input::Command::Pause);
    EXPECT_EQ(game.input.commandbind(SDL_SCANCODE_M), Input::Command::Mute);
    EXPECT_TRUE(game.input.changed_keys().empty());
    game.settings_writer->wait();
    EXPECT_TRUE(Settings::load(place).keys.empty());
}

// A key that no action in the list had still did something: the note says what it no longer
// does (Return's Start pauses; any button starts a run on the title, a command does not), and
// names the action's keys let go, the action button's two default keys beyond two included.
TEST(PauseMenu, TheNoteSaysWhatAKeyNoLongerDoesAndWhichKeysWereLetGo) {
    SettingsFolder folder;
    Play play(folder.place());
    Game& game = play.h.game;
    play.open_controls();
    struct Case {
        int row;
        SDL_Scancode key;
        const char* note;
    };
    const Case cases[] = {
        {kWalkUp, SDL_SCANCODE_RETURN, "Return now Walk up and no longer pauses; W freed"},
        {kPause, SDL_SCANCODE_RETURN, "Return now Pause and no longer starts a run"},
        {kSound, SDL_SCANCODE_TAB, "Tab now Sound off/on and no longer starts a run"},
        {kSound, SDL_SCANCODE_RSHIFT, "Right Shift now Sound off/on and no longer starts a run"},
        {kWalkUp, SDL_SCANCODE_X, "X now Walk up; W freed"},
        {kAct, SDL_SCANCODE_Q, "Q now Action; Z and Keypad 2 freed"},
        {kAct, SDL_SCANCODE_UP, "Up arrow moved here from Walk up; Z and Keypad 2 freed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        game.menu.show(Page::Controls, kResetRow);
        play.take();
        ASSERT_TRUE(game.input.changed_keys().empty());
        play.rebind(c.row, c.key);
        EXPECT_EQ(game.menu_view().note, c.note);
        EXPECT_LE(game.menu_view().note.size(), static_cast<std::size_t>(game.menu_view().columns));
    }
    // Return given to walking up pauses no more.
    game.menu.show(Page::Controls, kResetRow);
    play.take();
    play.rebind(kWalkUp, SDL_SCANCODE_RETURN);
    play.tap(SDL_SCANCODE_ESCAPE);
    ASSERT_FALSE(game.paused);
    play.tap(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(game.paused);
}

// "Back to the title" asks first; "No, play on" plays on, "Yes" ends the run as a lost
// negotiation does: the title, unpaused, and the next run starts afresh.
TEST(PauseMenu, BackToTheTitleAsksThenLandsOnAFreshTitle) {
    SettingsFolder folder;
    Play play(folder.place());
    Game& game = play.h.game;
    play.tap(SDL_SCANCODE_ESCAPE);
    play.tap(SDL_SCANCODE_UP);
    ASSERT_EQ(play.chosen_row().label, "Back to the title");
    play.tap(SDL_SCANCODE_SPACE);
    ASSERT_EQ(game.menu.page, Page::Leave);
    EXPECT_EQ(game.menu_view().title, "Leave this run?");
    EXPECT_EQ(play.chosen_row().label, "No, play on");
    play.tap(SDL_SCANCODE_SPACE);
    EXPECT_FALSE(game.paused) << "No, play on";
    EXPECT_NE(dynamic_cast<MazeScreen*>(game.screen.get()), nullptr);

    play.tap(SDL_SCANCODE_ESCAPE);
    play.tap(SDL_SCANCODE_UP);
    play.tap(SDL_SCANCODE_SPACE);
    ASSERT_EQ(game.menu.page, Page::Leave);
    play.tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(play.chosen_row().label, "Yes, back to the title");
    play.tap(SDL_SCANCODE_SPACE);
    ASSERT_NE(dynamic_cast<TitleScreen*>(game.screen.get()), nullptr);
    EXPECT_FALSE(game.paused);
    play.frames(5);
    play.tap(SDL_SCANCODE_RETURN);
    const auto* maze = dynamic_cast<MazeScreen*>(game.screen.get());
    ASSERT_NE(maze, nullptr) << "no new run";
    EXPECT_EQ(maze->state.workers, 1);
    EXPECT_LE(maze->state.clock, kClockStart + 32);
    EXPECT_NE(maze->state.seed, 4321u);
}

// Broken key lines in the settings are ignored with one message, and their actions keep their
// defaults; the good lines are used.
TEST(PauseMenu, BrokenKeyLinesKeepTheDefaults) {
    struct Case {
        const char* line;
        const char* fault;
    };
    const Case cases[] = {
        {"keys.walk_up=nosuchkey", "keys.walk_up is up to two key names, not Escape"},
        {"keys.walk_up=escape", "keys.walk_up is up to two key names, not Escape"},
        {"keys.walk_up=a,b,c", "keys.walk_up is up to two key names, not Escape"},
        {"keys.walk_up=k,k", "keys.walk_up is up to two key names, not Escape"},
        {"keys.walk_up=Up", "keys.walk_up is up to two key names, not Escape"},
        {"keys.jump=space", "no action jump"},
        {"sound_level=11", "sound_level is a whole number from 0 to 10"},
        {"sound_level=-1", "sound_level is a whole number from 0 to 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SettingsFolder folder;
        const std::string place = folder.place();
        write_bytes(place, std::string("keys.walk_down=j\n") + c.line + "\nkeys.action=x\n");
        CaptureStderr err;
        Play play(place);
        EXPECT_EQ(err.text(), "Settings " + place + ": ignored line 2, " + c.fault + "\n");
        const Input& input = play.h.game.input;
        EXPECT_EQ(input.keys_of(kWalkUp), input.default_keys_of(kWalkUp));
        EXPECT_EQ(input.keybind(SDL_SCANCODE_W), Input::Button::Up);
        EXPECT_EQ(input.keybind(SDL_SCANCODE_J), Input::Button::Down);
        EXPECT_EQ(input.keybind(SDL_SCANCODE_X), Input::Button::A);
        EXPECT_EQ(input.keybind(SDL_SCANCODE_SPACE), Input::Button::None);
        EXPECT_EQ(play.h.game.settings.sound_level, 10);
    }
}

// Loading obeys the menu's rule: walking and the action, which play the game and work the menu,
// never end up without a key, and a key named under two actions breaks both lines. A line that
// would lock the player out is left out with one message, and its action keeps its defaults;
// lines that only move keys around load as they are.
TEST(PauseMenu, NoSettingsFileLocksThePlayerOut) {
    struct Case {
        const char* text;
        const char* message;  // after "Settings <place>: "; empty for none
        int action;           // an action whose first key is then
        SDL_Scancode first;
    };
    const Case cases[] = {
        {"keys.action=\n", "ignored line 1, keys.action leaves Action without a key", kAct,
         SDL_SCANCODE_SPACE},
        {"keys.walk_up=p\nkeys.pause=p\n",
         "ignored 2 broken lines, the first line 1, keys.pause and keys.walk_up both name p",
         kWalkUp, SDL_SCANCODE_UP},
        {"keys.walk_down=\nkeys.walk_up=\n",
         "ignored 2 broken lines, the first line 1, keys.walk_down leaves Walk down without a "
         "key",
         kWalkDown, SDL_SCANCODE_DOWN},
        {"muted=false\nkeys.walk_left=up,w\n",
         "ignored line 2, keys.walk_left takes every key of Walk up", kWalkUp, SDL_SCANCODE_UP},
        {"keys.action=up,w\nkeys.walk_up=space\n", "", kAct, SDL_SCANCODE_UP},
        {"keys.pause=\nkeys.sound=\n", "", kPause, SDL_SCANCODE_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SettingsFolder folder;
        const std::string place = folder.place();
        write_bytes(place, c.text);
        CaptureStderr err;
        Play play(place);
        EXPECT_EQ(err.text(), *c.message ? "Settings " + place + ": " + c.message + "\n" : "");
        const Input& input = play.h.game.input;
        const std::vector<int> keys = input.keys_of(c.action);
        EXPECT_EQ(keys.empty() ? SDL_SCANCODE_UNKNOWN : keys.front(), c.first);
        // Escape opens the menu; walking down and the action reach the controls page.
        play.tap(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(play.h.game.paused);
        for (int action : {kWalkUp, kWalkDown, 2, 3, kAct}) {
            ASSERT_FALSE(input.keys_of(action).empty()) << action;
        }
        const auto first = [&input](int action) {
            return static_cast<SDL_Scancode>(input.keys_of(action).front());
        };
        play.taps(first(kWalkDown), 3);
        play.tap(first(kWalkUp));
        play.tap(first(kAct));
        EXPECT_EQ(play.h.game.menu.page, Page::Controls);
    }
}

// A key the menu let go of stays free after a restart, even one bound at first to no action:
// Return given to walking up and then pushed out is neither Start nor a pause any more.
TEST(PauseMenu, AFreedKeyStaysFreeOverARestart) {
    SettingsFolder folder;
    const std::string place = folder.place();
    {
        Play play(place);
        play.open_controls();
        play.rebind(kWalkUp, SDL_SCANCODE_RETURN);
        play.rebind(kWalkUp, SDL_SCANCODE_Q);
        play.rebind(kWalkUp, SDL_SCANCODE_T);
        EXPECT_EQ(play.h.game.menu_view().note, "T now Walk up; Return freed");
        play.h.game.settings_writer->wait();
        EXPECT_NE(read_text(place).find("\nfreed_keys=return\n"), std::string::npos)
            << read_text(place);
    }
    CaptureStderr err;
    Play again(place);
    EXPECT_EQ(err.text(), "");
    const Input& input = again.h.game.input;
    EXPECT_EQ(input.keybind(SDL_SCANCODE_RETURN), Input::Button::None);
    EXPECT_EQ(input.commandbind(SDL_SCANCODE_RETURN), Input::Command::None);
    EXPECT_EQ(input.keys_of(kWalkUp), keys_of({SDL_SCANCODE_T, SDL_SCANCODE_Q}));
    again.tap(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(again.h.game.paused);
    // Reset binds it again, and nothing freed is kept.
    again.tap(SDL_SCANCODE_ESCAPE);
    again.h.game.menu.show(Page::Controls, kResetRow);
    again.take();
    EXPECT_EQ(input.keybind(SDL_SCANCODE_RETURN), Input::Button::Start);
    again.h.game.settings_writer->wait();
    EXPECT_EQ(read_text(place).find("freed_keys"), std::string::npos) << read_text(place);
}

// The kept names of the keys are the settings file's format: every player's file names its keys
// so. This table is that contract: each name reads as its key and each key writes as its name,
// and no other key has a kept name. A renamed key fails here.
TEST(PauseMenu, KeptKeyNamesAreTheFilesContract) {
    struct Kept {
        const char* name;
        SDL_Scancode key;
    };
    const Kept contract[] = {
        {"return", SDL_SCANCODE_RETURN},
        {"escape", SDL_SCANCODE_ESCAPE},
        {"backspace", SDL_SCANCODE_BACKSPACE},
        {"tab", SDL_SCANCODE_TAB},
        {"space", SDL_SCANCODE_SPACE},
        {"minus", SDL_SCANCODE_MINUS},
        {"equals", SDL_SCANCODE_EQUALS},
        {"left_bracket", SDL_SCANCODE_LEFTBRACKET},
        {"right_bracket", SDL_SCANCODE_RIGHTBRACKET},
        {"backslash", SDL_SCANCODE_BACKSLASH},
        {"semicolon", SDL_SCANCODE_SEMICOLON},
        {"apostrophe", SDL_SCANCODE_APOSTROPHE},
        {"grave", SDL_SCANCODE_GRAVE},
        {"comma", SDL_SCANCODE_COMMA},
        {"period", SDL_SCANCODE_PERIOD},
        {"slash", SDL_SCANCODE_SLASH},
        {"non_us_backslash", SDL_SCANCODE_NONUSBACKSLASH},
        {"caps_lock", SDL_SCANCODE_CAPSLOCK},
        {"insert", SDL_SCANCODE_INSERT},
        {"home", SDL_SCANCODE_HOME},
        {"page_up", SDL_SCANCODE_PAGEUP},
        {"delete", SDL_SCANCODE_DELETE},
        {"end", SDL_SCANCODE_END},
        {"page_down", SDL_SCANCODE_PAGEDOWN},
        {"right", SDL_SCANCODE_RIGHT},
        {"left", SDL_SCANCODE_LEFT},
        {"down", SDL_SCANCODE_DOWN},
        {"up", SDL_SCANCODE_UP},
        {"keypad_divide", SDL_SCANCODE_KP_DIVIDE},
        {"keypad_multiply", SDL_SCANCODE_KP_MULTIPLY},
        {"keypad_minus", SDL_SCANCODE_KP_MINUS},
        {"keypad_plus", SDL_SCANCODE_KP_PLUS},
        {"keypad_enter", SDL_SCANCODE_KP_ENTER},
        {"keypad_period", SDL_SCANCODE_KP_PERIOD},
        {"left_ctrl", SDL_SCANCODE_LCTRL},
        {"left_shift", SDL_SCANCODE_LSHIFT},
        {"left_alt", SDL_SCANCODE_LALT},
        {"right_ctrl", SDL_SCANCODE_RCTRL},
        {"right_shift", SDL_SCANCODE_RSHIFT},
        {"right_alt", SDL_SCANCODE_RALT},
        {"a", SDL_SCANCODE_A},
        {"b", SDL_SCANCODE_B},
        {"c", SDL_SCANCODE_C},
        {"d", SDL_SCANCODE_D},
        {"e", SDL_SCANCODE_E},
        {"f", SDL_SCANCODE_F},
        {"g", SDL_SCANCODE_G},
        {"h", SDL_SCANCODE_H},
        {"i", SDL_SCANCODE_I},
        {"j", SDL_SCANCODE_J},
        {"k", SDL_SCANCODE_K},
        {"l", SDL_SCANCODE_L},
        {"m", SDL_SCANCODE_M},
        {"n", SDL_SCANCODE_N},
        {"o", SDL_SCANCODE_O},
        {"p", SDL_SCANCODE_P},
        {"q", SDL_SCANCODE_Q},
        {"r", SDL_SCANCODE_R},
        {"s", SDL_SCANCODE_S},
        {"t", SDL_SCANCODE_T},
        {"u", SDL_SCANCODE_U},
        {"v", SDL_SCANCODE_V},
        {"w", SDL_SCANCODE_W},
        {"x", SDL_SCANCODE_X},
        {"y", SDL_SCANCODE_Y},
        {"z", SDL_SCANCODE_Z},
        {"0", SDL_SCANCODE_0},
        {"1", SDL_SCANCODE_1},
        {"2", SDL_SCANCODE_2},
        {"3", SDL_SCANCODE_3},
        {"4", SDL_SCANCODE_4},
        {"5", SDL_SCANCODE_5},
        {"6", SDL_SCANCODE_6},
        {"7", SDL_SCANCODE_7},
        {"8", SDL_SCANCODE_8},
        {"9", SDL_SCANCODE_9},
        {"keypad_0", SDL_SCANCODE_KP_0},
        {"keypad_1", SDL_SCANCODE_KP_1},
        {"keypad_2", SDL_SCANCODE_KP_2},
        {"keypad_3", SDL_SCANCODE_KP_3},
        {"keypad_4", SDL_SCANCODE_KP_4},
        {"keypad_5", SDL_SCANCODE_KP_5},
        {"keypad_6", SDL_SCANCODE_KP_6},
        {"keypad_7", SDL_SCANCODE_KP_7},
        {"keypad_8", SDL_SCANCODE_KP_8},
        {"keypad_9", SDL_SCANCODE_KP_9},
        {"f1", SDL_SCANCODE_F1},
        {"f2", SDL_SCANCODE_F2},
        {"f3", SDL_SCANCODE_F3},
        {"f4", SDL_SCANCODE_F4},
        {"f5", SDL_SCANCODE_F5},
        {"f6", SDL_SCANCODE_F6},
        {"f7", SDL_SCANCODE_F7},
        {"f8", SDL_SCANCODE_F8},
        {"f9", SDL_SCANCODE_F9},
        {"f10", SDL_SCANCODE_F10},
        {"f11", SDL_SCANCODE_F11},
        {"f12", SDL_SCANCODE_F12},
    };
    std::set<int> listed;
    for (const Kept& kept : contract) {
        SCOPED_TRACE(kept.name);
        EXPECT_EQ(key_names::from_id(kept.name), kept.key);
        EXPECT_EQ(key_names::id(kept.key), kept.name);
        EXPECT_TRUE(listed.insert(kept.key).second) << "listed twice";
    }
    for (int key = SDL_SCANCODE_UNKNOWN; key < SDL_NUM_SCANCODES; ++key) {
        if (!listed.count(key)) {
            EXPECT_EQ(key_names::id(key), "") << "a kept name not in the contract: " << key;
        }
    }
    EXPECT_EQ(key_names::label(SDL_SCANCODE_KP_2), "Keypad 2");
    EXPECT_EQ(key_names::from_id("Space"), -1);
}

// The kept names of the game's actions are the file's contract too, and every default key of
// an action has a kept name. With its start keys, the actions' defaults are the input's.
TEST(PauseMenu, TheGamesActionsKeepTheirNamesAndDefaults) {
    const std::vector<std::string> names = {"walk_up", "walk_down", "walk_left", "walk_right",
                                            "action",  "pause",     "sound",     "full_screen"};
    Input input;
    input.set_controls(controls::table());
    ASSERT_EQ(input.action_count(), kActions);
    std::unordered_map<int, Input::Button> binds;
    for (int action = 0; action < kActions; ++action) {
        const Input::Action& what = input.actions()[action];
        EXPECT_EQ(what.id, names[action]);
        EXPECT_FALSE(controls::help(what.id).empty()) << what.id;
        for (int key : what.default_keys) {
            EXPECT_FALSE(key_names::id(key).empty()) << key;
            if (what.command == Input::Command::None) {
                binds[key] = what.button;
            }
        }
    }
    for (const auto& key : controls::table().start_keys) {
        binds[key.first] = key.second;
    }
    EXPECT_EQ(binds, Input::kDefaultKeyBinds);
    EXPECT_EQ(input.key_binds, Input::kDefaultKeyBinds);
}

// The text of the settings reads back as the same level and keys, an action left without keys
// included; the keys are written by their kept names.
TEST(PauseMenu, TheLevelAndKeysReadBackFromTheirText) {
    Settings settings;
    settings.sound_level = 3;
    settings.keys["walk_up"] = keys_of({SDL_SCANCODE_K, SDL_SCANCODE_UP});
    settings.keys["action"] = keys_of({SDL_SCANCODE_KP_ENTER});
    settings.keys["sound"] = {};
    const std::string text = settings.text("header");
    EXPECT_NE(text.find("\nkeys.walk_up=k,up\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nkeys.action=keypad_enter\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nkeys.sound=\n"), std::string::npos) << text;
    std::string problem = "unset";
    const Settings back = Settings::parse(text, &problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(back.sound_level, 3);
    EXPECT_EQ(back.keys, settings.keys);
}
