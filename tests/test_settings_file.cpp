// The settings file on the disk: what a message quotes of it, the permissions a save keeps,
// and the files that writes cut short left beside it.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/file.h>
#endif

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/settings.h"
#include "game/config.h"
#include "tests/support.h"

using testing_support::CaptureStderr;
using testing_support::TempContent;
using testing_support::write_bytes;

namespace {

std::vector<std::string> sorted_entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

#ifndef _WIN32
unsigned mode_of(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Sets the umask for the life of the object.
class Umask {
public:
    explicit Umask(mode_t mask) : previous(umask(mask)) {}
    ~Umask() { umask(previous); }

private:
    mode_t previous;
};
#endif

}  // namespace

// A name the file gives is quoted escaped and cut short: the bytes of the file never reach the
// terminal as they are, and a huge name gives a short message.
TEST(SettingsFile, MessagesQuoteTheFileEscapedAndCutShort) {
    struct Case {
        std::string text;
        std::string problem;
    };
    const Case cases[] = {
        // The terminal's title, then a clear screen.
        {"keys.\x1b]0;owned\x07\x1b[2J\x1b[H=w\n",
         "ignored line 1, no action \\x1b]0;owned\\x07\\x1b[2J\\x1b[H"},
        {"keys." + std::string(60 * 1024 - 10, 'x') + "=w\n",
         "ignored line 1, no action " + std::string(37, 'x') + "..."},
        // A line ends at a line break; one carriage return inside it stays in the name.
        {"keys.walk\rup=w\n", "ignored line 1, no action walk\\x0dup"},
        {"muted=true\nkeys.\xe2\x86\x91\xc2\x9b"
         "A=w\n",
         "ignored line 2, no action \xe2\x86\x91\\xc2\\x9bA"},
    };
    // The actions are the game's: only a game's table tells which names are no action.
    Input input;
    input.set_controls(kConfig.controls);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        std::string problem;
        Settings::parse(c.text, &problem, &input);
        EXPECT_EQ(problem, c.problem);
    }
    // And so on the terminal.
    TempContent folder;
    const std::string place = folder.root() + "/settings.txt";
    write_bytes(place, cases[0].text);
    CaptureStderr err;
    Settings::load(place, &input);
    EXPECT_EQ(err.text(), "Settings " + place + ": " + cases[0].problem + "\n");
}

// A save keeps the permissions of the file it replaces, also through a symbolic link, whatever
// the umask; a new file gets a new file's permissions (0666 less the umask), not mkstemp's 0600.
TEST(SettingsFile, ASaveKeepsTheFilesPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits and symbolic links are the POSIX case";
#else
    TempContent folder;
    const std::string root = folder.root();
    const std::string place = root + "/settings.txt";
    Settings settings;
    for (const mode_t mask : {mode_t{022}, mode_t{027}}) {
        SCOPED_TRACE(mask);
        Umask umask_now(mask);
        unlink(place.c_str());
        ASSERT_TRUE(settings.save(place, "new"));
        EXPECT_EQ(mode_of(place), 0666u & ~mask);
    }
    ASSERT_EQ(symlink("settings.txt", (root + "/link.txt").c_str()), 0);
    Umask strict(077);
    for (const unsigned mode : {0644u, 0604u, 0600u}) {
        for (const char* name : {"settings.txt", "link.txt"}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(mode));
            ASSERT_EQ(chmod(place.c_str(), mode), 0);
            settings.muted = !settings.muted;
            ASSERT_TRUE(settings.save(root + "/" + name, "kept"));
            EXPECT_EQ(Settings::load(place).muted, settings.muted);
            EXPECT_EQ(mode_of(place), mode);
        }
    }
#endif
}

// A file of a write cut short (the program killed between making it and renaming it) is
// removed by the next save; nothing else beside the file is touched: other names, a folder, a
// link (nor what it leads to), and a file that a write in progress (another copy of the game)
// holds.
TEST(SettingsFile, ASaveRemovesWhatAKilledWriteLeft) {
    TempContent folder;
    const std::string data = folder.root() + "/data";
    mkdir(data.c_str(), 0755);
    const std::string place = data + "/settings.txt";
    write_bytes(place, "muted=false\n");
    write_bytes(place + ".Ab12Cd", "muted=tr");
    write_bytes(place + ".zzzzzz", "");
    std::vector<std::string> kept = {
        "settings.txt",        "other.txt.Ab12Cd", "settings.txt.Ab12C", "settings.txt.Ab12Cde",
        "settings.txt.Ab-2Cd", "settings.txt.new", "settings.txt.Folder"};
    for (std::size_t i = 1; i + 1 < kept.size(); ++i) {
        write_bytes(data + "/" + kept[i], "not a leftover");
    }
    mkdir((place + ".Folder").c_str(), 0755);
#ifndef _WIN32
    write_bytes(folder.root() + "/elsewhere.txt", "not ours to remove");
    ASSERT_EQ(symlink("../elsewhere.txt", (place + ".Linked").c_str()), 0);
    write_bytes(place + ".Locked", "being written");
    const int held = open((place + ".Locked").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    kept.push_back("settings.txt.Linked");
    kept.push_back("settings.txt.Locked");
#endif
    std::sort(kept.begin(), kept.end());
    Settings settings;
    settings.muted = true;
    CaptureStderr err;
    ASSERT_TRUE(settings.save(place, "header"));
    EXPECT_EQ(err.text(), "");
    EXPECT_TRUE(Settings::load(place).muted);
    EXPECT_EQ(sorted_entries(data), kept);
#ifndef _WIN32
    close(held);
    EXPECT_EQ(sorted_entries(folder.root() + "/data/settings.txt.Folder"),
              std::vector<std::string>{});
    struct stat info;
    EXPECT_EQ(stat((folder.root() + "/elsewhere.txt").c_str(), &info), 0);
    // Once its write is over (the lock gone), it is a leftover too.
    ASSERT_TRUE(settings.save(place, "header"));
    kept.erase(std::find(kept.begin(), kept.end(), "settings.txt.Locked"));
    EXPECT_EQ(sorted_entries(data), kept);
#endif
}
