#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/settings.h"
#include "tests/support.h"

using testing_support::CaptureStderr;
using testing_support::EnvOverride;
using testing_support::TempContent;
using testing_support::write_bytes;

namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> folder_entries(const std::string& folder) {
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
    return names;
}

#ifndef _WIN32
bool is_link(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Loads the settings at place on a thread of its own and gives up waiting after a while: a load
// that waits for a pipe's writer fails the test instead of hanging it. The pipe (if any) is
// then opened for writing, which lets the load go on.
Settings load_without_waiting(const std::string& place, const std::string& pipe = "") {
    std::promise<Settings> loaded;
    std::future<Settings> result = loaded.get_future();
    std::thread loader([&] { loaded.set_value(Settings::load(place)); });
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "loading " << place << " waits";
        if (!pipe.empty()) {
            close(open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
        }
    }
    loader.join();
    return result.get();
}
#endif

}  // namespace

TEST(Settings, ParseReadsKeyValueLinesAndDescribesBrokenOnes) {
    struct Case {
        const char* text;
        bool muted;
        const char* problem;
    };
    const Case cases[] = {
        {"", false, ""},
        {"muted=true\n", true, ""},
        {"muted=false", false, ""},
        {"  muted =  true \r\n", true, ""},
        {"# a comment\n\n   \nmuted=true\n", true, ""},
        {"muted=true\nmuted=false\n", false, ""},
        // A key of a later version is no fault.
        {"volume=7\nmuted=true\n", true, ""},
        {"muted=yes\n", false, "ignored line 1, muted is true or false"},
        {"muted=true\nmuted=\n", true, "ignored line 2, muted is true or false"},
        {"muted\n", false, "ignored line 1, not key=value"},
        {"muted=true\n=false\n", true, "ignored line 2, not key=value"},
        {"\x89PNG\r\n\x1a\nmuted=true\n\x01\x02\n", true,
         "ignored 3 broken lines, the first line 1, not key=value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string problem = "not cleared";
        EXPECT_EQ(Settings::parse(c.text, &problem).muted, c.muted);
        EXPECT_EQ(problem, c.problem);
    }
}

// The text starts with the caller's header as one comment line, whatever it holds.
TEST(Settings, TextReadsBackAsTheSameSettingsUnderTheCallersHeader) {
    for (bool muted : {false, true}) {
        for (const char* header : {"A game's settings", "", "two\nlines", "# =\n=x"}) {
            SCOPED_TRACE(header);
            Settings settings;
            settings.muted = muted;
            const std::string text = settings.text(header);
            std::string want = header;
            std::replace(want.begin(), want.end(), '\n', ' ');
            EXPECT_EQ(text.substr(0, text.find('\n')), "# " + want);
            std::string problem;
            EXPECT_EQ(Settings::parse(text, &problem).muted, muted);
            EXPECT_EQ(problem, "");
        }
    }
}

TEST(Settings, MissingOrUnreadablePlacesGiveTheDefaultsWithoutAWord) {
    TempContent folder;
    const std::string root = folder.root();
    write_bytes(root + "/unreadable.txt", "muted=true\n");
    chmod((root + "/unreadable.txt").c_str(), 0);
    std::vector<std::string> places = {"", root + "/missing.txt",
                                       root + "/no/such/folder/settings.txt"};
    // Whoever may read anything (root) reads the file.
    if (access((root + "/unreadable.txt").c_str(), R_OK) != 0) {
        places.push_back(root + "/unreadable.txt");
    }
    for (const std::string& place : places) {
        SCOPED_TRACE(place);
        CaptureStderr err;
        EXPECT_FALSE(Settings::load(place).muted);
        EXPECT_EQ(err.text(), "");
    }
}

TEST(Settings, ABrokenFileGivesWhatItCanWithOneMessageNamingTheFileAndLine) {
    TempContent folder;
    const std::string place = folder.root() + "/settings.txt";
    struct Case {
        std::string text;
        bool muted;
        std::string message;
    };
    const Case cases[] = {
        {"muted=true\nmuted=sometimes\n", true,
         "Settings " + place + ": ignored line 2, muted is true or false\n"},
        {std::string("\0\xff\xfe garbage\n\x7f\x45LF\n", 17), false,
         "Settings " + place + ": ignored 2 broken lines, the first line 1, not key=value\n"},
        {std::string(70000, 'x'), false,
         "Settings " + place + ": ignored, larger than 65536 bytes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        write_bytes(place, c.text);
        CaptureStderr err;
        EXPECT_EQ(Settings::load(place).muted, c.muted);
        EXPECT_EQ(err.text(), c.message);
    }
}

TEST(Settings, SaveReplacesTheFileAsAWholeAndLeavesNothingElse) {
    TempContent folder;
    const std::string data = folder.root() + "/data";
    mkdir(data.c_str(), 0755);
    const std::string place = data + "/settings.txt";
    write_bytes(place, "muted=false\nthe old file\n");
    Settings settings;
    settings.muted = true;
    ASSERT_TRUE(settings.save(place, "header"));
    EXPECT_EQ(read_text(place), settings.text("header"));
    EXPECT_TRUE(Settings::load(place).muted);
    settings.muted = false;
    ASSERT_TRUE(settings.save(place, "header"));
    EXPECT_FALSE(Settings::load(place).muted);
    // No temporary file is left beside it.
    EXPECT_EQ(folder_entries(data), std::vector<std::string>{"settings.txt"});
}

// A symbolic link in the file's place stays a link: the file it leads to, through a chain of
// links too, and even when that file does not exist yet, is what is replaced.
TEST(Settings, SaveWritesThroughASymbolicLink) {
#ifdef _WIN32
    GTEST_SKIP() << "a symbolic link in the place is a POSIX case: Windows replaces what is there";
#else
    TempContent folder;
    const std::string root = folder.root();
    mkdir((root + "/kept").c_str(), 0755);
    mkdir((root + "/data").c_str(), 0755);
    write_bytes(root + "/kept/settings.txt", "muted=false\n");
    ASSERT_EQ(symlink("../kept/settings.txt", (root + "/data/relative.txt").c_str()), 0);
    ASSERT_EQ(symlink((root + "/data/relative.txt").c_str(), (root + "/data/chain.txt").c_str()),
              0);
    ASSERT_EQ(symlink("../kept/new.txt", (root + "/data/dangling.txt").c_str()), 0);
    struct Case {
        const char* link;
        const char* target;
    };
    for (const Case& c : {Case{"relative.txt", "settings.txt"}, Case{"chain.txt", "settings.txt"},
                          Case{"dangling.txt", "new.txt"}}) {
        SCOPED_TRACE(c.link);
        const std::string place = root + "/data/" + c.link;
        for (bool muted : {true, false}) {
            Settings settings;
            settings.muted = muted;
            CaptureStderr err;
            ASSERT_TRUE(settings.save(place, "header"));
            EXPECT_EQ(err.text(), "");
            EXPECT_TRUE(is_link(place));
            EXPECT_EQ(read_text(root + "/kept/" + c.target), settings.text("header"));
            EXPECT_EQ(Settings::load(place).muted, muted);
        }
    }
    // Nothing is left beside the links or the files.
    std::vector<std::string> kept = folder_entries(root + "/kept");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"new.txt", "settings.txt"}));
    std::vector<std::string> data = folder_entries(root + "/data");
    std::sort(data.begin(), data.end());
    EXPECT_EQ(data, (std::vector<std::string>{"chain.txt", "dangling.txt", "relative.txt"}));
#endif
}

// Something in the file's place that is not a plain file (a pipe, a folder with something in
// it, a device, reached through a link or not) is neither read nor replaced: the defaults and
// one message at start, without waiting for a pipe's writer; a message on a save. A folder that
// is missing, or links that lead round in a circle, fail the save with the system's reason.
TEST(Settings, WhatIsNotAPlainFileIsNeitherReadNorReplaced) {
#ifdef _WIN32
    GTEST_SKIP() << "pipes, device files and symbolic links are made the POSIX way";
#else
    TempContent folder;
    const std::string root = folder.root();
    ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0600), 0);
    mkdir((root + "/in-the-way").c_str(), 0755);
    write_bytes(root + "/in-the-way/kept.txt", "kept");
    ASSERT_EQ(symlink("pipe", (root + "/to-pipe").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", (root + "/to-device").c_str()), 0);
    ASSERT_EQ(symlink("round-b", (root + "/round-a").c_str()), 0);
    ASSERT_EQ(symlink("round-a", (root + "/round-b").c_str()), 0);
    struct Case {
        std::string place;
        const char* load_message;  // null: nothing there to read, and not a word said
        std::string save_reason;
    };
    const Case cases[] = {
        {root + "/pipe", "ignored, not a plain file", "not a plain file"},
        {root + "/to-pipe", "ignored, not a plain file", "not a plain file"},
        {root + "/in-the-way", "ignored, not a plain file", "not a plain file"},
        {root + "/to-device", "ignored, not a plain file", "not a plain file"},
        {root + "/gone/settings.txt", nullptr, "No such file or directory"},
        {root + "/round-a", nullptr, "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        {
            CaptureStderr err;
            EXPECT_FALSE(load_without_waiting(c.place, root + "/pipe").muted);
            EXPECT_EQ(err.text(), c.load_message
                                      ? "Settings " + c.place + ": " + c.load_message + "\n"
                                      : std::string());
        }
        CaptureStderr err;
        Settings settings;
        settings.muted = true;
        EXPECT_FALSE(settings.save(c.place, "header"));
        EXPECT_EQ(err.text(), "Couldn't save settings " + c.place + ": " + c.save_reason + "\n");
    }
    struct stat info;
    EXPECT_TRUE(stat((root + "/pipe").c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
    EXPECT_EQ(read_text(root + "/in-the-way/kept.txt"), "kept");
    std::vector<std::string> entries = folder_entries(root);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"content", "in-the-way", "pipe", "round-a",
                                                 "round-b", "to-device", "to-pipe"}));
#endif
}

TEST(Settings, ThePlaceIsAFileInSdlsPreferenceFolder) {
    TempContent folder;
    EnvOverride home("XDG_DATA_HOME", (folder.root() + "/home-data").c_str());
    const std::string place = Settings::place_for("an-org", "An App");
#ifdef _WIN32
    // Windows keeps it in the user's application data, whatever the environment says.
    const std::string suffix = "\\an-org\\An App\\settings.txt";
    ASSERT_GT(place.size(), suffix.size());
    EXPECT_EQ(place.substr(place.size() - suffix.size()), suffix);
#else
    EXPECT_EQ(place, folder.root() + "/home-data/an-org/An App/settings.txt");
#endif
    // The folder exists, so the first save succeeds.
    Settings settings;
    settings.muted = true;
    EXPECT_TRUE(settings.save(place, "header"));
    EXPECT_TRUE(Settings::load(place).muted);
#ifdef _WIN32
    // Outside the test's own folder: what SDL and the save made there goes again.
    const std::filesystem::path org = std::filesystem::u8path(place).parent_path().parent_path();
    std::error_code ignored;
    std::filesystem::remove_all(org, ignored);
#endif
}
