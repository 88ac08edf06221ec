#include "engine/settings_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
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
#include "tests/support.h"

using testing_support::push_key;
using testing_support::TempContent;
using testing_support::windowed_game_config;

namespace {

// A disk that holds every write until the test lets it go (or, so that a writer that waits for
// it cannot hang the test, until ten seconds have passed), and records what was written.
class HeldDisk {
public:
    SettingsWriter::Write write() {
        return [this](const std::string& place, const std::string& text) {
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

class StillScreen final : public Screen {
public:
    bool update(const Input&, Audio&, unsigned int) override { return true; }
    void draw(Graphics&) const override {}
};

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
        SettingsWriter writer([](const std::string& to, const std::string& text) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return Settings::save_text(to, text);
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
    HeldDisk disk;
    {
        Game game(windowed_game_config(64, 48));
        game.keep_settings("settings.txt", "A game's settings");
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
    EXPECT_EQ(disk.done(), (Writes{{"settings.txt", muted.text("A game's settings")}}));
}
