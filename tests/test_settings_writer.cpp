#include "engine/settings_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/game.h"
#include "engine/screen.h"
#include "engine/settings.h"
#include "engine/util.h"
#include "tests/support.h"

using testing_support::CaptureStderr;
using testing_support::push_key;
using testing_support::TempContent;
using testing_support::windowed_game_config;

namespace {

// A disk that holds every write until the test lets it go (or, so that a writer that waits for
// it cannot hang the test, until ten seconds have passed), and records what was written.
class HeldDisk {
public:
    SettingsWriter::Write write() {
        return [this](const std::string& place, const std::string& text, std::string*) {
            std::unique_lock<std::mutex> lock(mutex);
            ++started;
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
            written.emplace_back(place, text);
            return true;
        };
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    // Returns once count writes have started (or ten seconds have passed).
    void wait_for_start(int count) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return started >= count; });
    }
    std::vector<std::pair<std::string, std::string>> done() {
        std::lock_guard<std::mutex> lock(mutex);
        return written;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int started = 0;
    std::vector<std::pair<std::string, std::string>> written;
};

using Writes = std::vector<std::pair<std::string, std::string>>;

class StillScreen : public Screen {
public:
    bool update(const Input&, Audio&, unsigned int) override { return true; }
    void draw(Graphics&) const override {}
};

// A play screen, which the pause key pauses with its menu open.
class PausableScreen final : public StillScreen {
public:
    bool pausable() const override { return true; }
};

// A place whose folder is a plain file: every save there fails, whoever runs the test (root
// writes into read-only folders).
std::string unreachable_place(const TempContent& folder) {
    testing_support::write_bytes(folder.root() + "/a-file", "not a folder");
    return folder.root() + "/a-file/settings.txt";
}

// Why a save there fails: the system's words.
std::string failure_at(const std::string& place) {
#ifdef _WIN32
    // Windows names the error in its own words (and wine in its own).
    std::string reason;
    EXPECT_FALSE(Settings::save_text(place, "", &reason));
    EXPECT_NE(reason, "");
    return reason;
#else
    static_cast<void>(place);
    return "Not a directory";
#endif
}

}  // namespace

// save returns while the disk still holds the write; texts handed over meanwhile wait, and only
// the newest of them is written once the disk lets the first go.
TEST(SettingsWriter, SaveDoesNotWaitForTheDiskAndOnlyTheNewestTextWaits) {
    HeldDisk disk;
    SettingsWriter writer(disk.write());
    writer.save("a", "first");
    disk.wait_for_start(1);
    writer.save("a", "second");
    writer.save("b", "third");
    EXPECT_EQ(disk.done(), Writes{}) << "save waited for the disk";
    disk.release();
    writer.wait();
    EXPECT_EQ(disk.done(), (Writes{{"a", "first"}, {"b", "third"}}));
    // Once everything is written the writer takes new texts as before.
    writer.save("c", "fourth");
    writer.wait();
    EXPECT_EQ(disk.done().back(), (std::pair<std::string, std::string>{"c", "fourth"}));
}

// The last text handed over is on the disk once the writer is gone, however slow the disk.
TEST(SettingsWriter, TheEndWaitsForTheLastWrite) {
    TempContent folder;
    const std::string place = folder.root() + "/settings.txt";
    {
        SettingsWriter writer(
            [](const std::string& to, const std::string& text, std::string* reason) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return Settings::save_text(to, text, reason);
            });
        writer.save(place, "muted=false\n");
        writer.save(place, "muted=true\n");
    }
    std::ifstream in(place, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "muted=true\n");
}

// A press of M mutes at once and hands the settings over: the frame returns while the disk
// still holds the write, which the game's end then waits for.
TEST(SettingsWriter, AFrameWithMPressedDoesNotWaitForTheDisk) {
    // A working folder of its own: no settings file left there by anything else is read.
    TempContent folder;
    const std::string place = folder.root() + "/settings.txt";
    HeldDisk disk;
    {
        Game game(windowed_game_config(64, 48));
        game.keep_settings(place, "A game's settings");
        game.settings_writer = std::make_unique<SettingsWriter>(disk.write());
        game.start(new StillScreen(), 0);
        push_key(SDL_SCANCODE_M, true);
        push_key(SDL_SCANCODE_M, false);
        EXPECT_TRUE(game.step(16));
        EXPECT_TRUE(game.audio->muted());
        EXPECT_EQ(disk.done(), Writes{}) << "the frame waited for the disk";
        disk.release();
    }
    Settings muted;
    muted.muted = true;
    EXPECT_EQ(disk.done(), (Writes{{place, muted.text("A game's settings")}}));
}

// A failed write is kept until a later one succeeds: wait tells the one from the other, and
// new_failure gives each failure once (the same reason again, too).
TEST(SettingsWriter, AFailedWriteIsKeptAndToldOnce) {
    TempContent folder;
    const std::string bad = unreachable_place(folder);
    const std::string good = folder.root() + "/settings.txt";
    const std::string reason = failure_at(bad);
    CaptureStderr err;
    SettingsWriter writer;
    EXPECT_TRUE(writer.wait()) << "nothing handed over has failed";
    EXPECT_EQ(writer.last_failure(), "");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        writer.save(bad, "muted=true\n");
        EXPECT_FALSE(writer.wait());
        EXPECT_EQ(writer.last_failure(), reason);
        EXPECT_EQ(writer.new_failure(), reason);
        EXPECT_EQ(writer.new_failure(), "");
        EXPECT_EQ(writer.last_failure(), reason);
    }
    writer.save(good, "muted=true\n");
    EXPECT_TRUE(writer.wait());
    EXPECT_EQ(writer.last_failure(), "");
    EXPECT_EQ(writer.new_failure(), "");
    EXPECT_TRUE(Settings::load(good).muted);
    const std::string message = "Couldn't save settings " + bad + ": " + reason + "\n";
    EXPECT_EQ(err.text(), message + message);
}

// A key changed in the pause menu whose save fails: the note that said what changed says, once
// the writer has failed, that nothing was kept.
TEST(SettingsWriter, AFailedSaveSaysSoInThePauseMenu) {
    TempContent folder;
    const std::string place = unreachable_place(folder);
    const std::string reason = failure_at(place);
    CaptureStderr err;
    Game game(windowed_game_config(64, 48));
    game.keep_settings(place, "A game's settings");
    std::uint32_t now = 0;
    game.start(new PausableScreen(), now);
    const auto tap = [&](SDL_Scancode key) {
        push_key(key, true);
        push_key(key, false);
        ASSERT_TRUE(game.step(now += 16));
    };
    tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(game.paused);
    for (int row = 0; row < static_cast<int>(PauseMenu::Item::Controls); ++row) {
        tap(SDL_SCANCODE_DOWN);
    }
    tap(SDL_SCANCODE_SPACE);
    ASSERT_EQ(game.menu.page, PauseMenu::Page::Controls);
    tap(SDL_SCANCODE_SPACE);
    ASSERT_TRUE(game.menu.capturing);
    tap(SDL_SCANCODE_K);
    EXPECT_EQ(game.input.keys_of(0), (std::vector<int>{SDL_SCANCODE_K, SDL_SCANCODE_UP}));
    EXPECT_FALSE(game.settings_writer->wait());
    ASSERT_TRUE(game.step(now += 16));
    const std::string note = "not saved: " + Util::printable(reason, 40 - 11);
    EXPECT_EQ(game.menu_view().note, note);
    // Muting in play fails too: the menu says so when it opens.
    tap(SDL_SCANCODE_ESCAPE);
    ASSERT_FALSE(game.paused);
    tap(SDL_SCANCODE_M);
    EXPECT_FALSE(game.settings_writer->wait());
    tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(game.paused);
    ASSERT_TRUE(game.step(now += 16));
    EXPECT_EQ(game.menu_view().note, note);
    const std::string message = "Couldn't save settings " + place + ": " + reason + "\n";
    EXPECT_EQ(err.text(), message + message);
}
