#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "tests/support.h"

using testing_support::CaptureStderr;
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

// Points SDL's preference folder (XDG_DATA_HOME on Linux) at a folder of the test's own, so
// that no test reads or writes the real home folder.
class DataHome {
public:
    explicit DataHome(const std::string& folder) {
        if (const char* value = std::getenv("XDG_DATA_HOME")) {
            saved = value;
            had = true;
        }
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    ~DataHome() {
        if (had) {
            setenv("XDG_DATA_HOME", saved.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
    }

private:
    std::string saved;
    bool had = false;
};

}  // namespace

TEST(Settings, DefaultsHaveTheSoundOn) {
    EXPECT_FALSE(Settings().muted);
}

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

TEST(Settings, TextReadsBackAsTheSameSettings) {
    for (bool muted : {false, true}) {
        Settings settings;
        settings.muted = muted;
        std::string problem;
        EXPECT_EQ(Settings::parse(settings.text(), &problem).muted, muted);
        EXPECT_EQ(problem, "");
    }
}

TEST(Settings, MissingOrUnreadablePlacesGiveTheDefaultsWithoutAWord) {
    TempContent folder;
    const std::string root = folder.root();
    mkdir((root + "/a-folder").c_str(), 0755);
    for (const std::string& place : {std::string(), root + "/missing.txt",
                                     root + "/no/such/folder/settings.txt", root + "/a-folder"}) {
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
    ASSERT_TRUE(settings.save(place));
    EXPECT_EQ(read_text(place), settings.text());
    EXPECT_TRUE(Settings::load(place).muted);
    settings.muted = false;
    ASSERT_TRUE(settings.save(place));
    EXPECT_FALSE(Settings::load(place).muted);
    // No temporary file is left beside it.
    EXPECT_EQ(folder_entries(data), std::vector<std::string>{"settings.txt"});
}

TEST(Settings, AFailedSaveSaysWhyOnceAndLeavesWhatWasThere) {
    TempContent folder;
    const std::string root = folder.root();
    // A folder in the file's place, with something in it, cannot be replaced.
    mkdir((root + "/in-the-way").c_str(), 0755);
    write_bytes(root + "/in-the-way/kept.txt", "kept");
    struct Case {
        std::string place;
        std::string reason;
    };
    const Case cases[] = {
        {root + "/gone/settings.txt", "No such file or directory"},
        {root + "/in-the-way", "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        CaptureStderr err;
        EXPECT_FALSE(Settings().save(c.place));
        EXPECT_EQ(err.text(), "Couldn't save settings " + c.place + ": " + c.reason + "\n");
    }
    EXPECT_EQ(read_text(root + "/in-the-way/kept.txt"), "kept");
    std::vector<std::string> entries = folder_entries(root);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"content", "in-the-way"}));
}

TEST(Settings, ThePlaceIsAFileInSdlsPreferenceFolder) {
    TempContent folder;
    DataHome home(folder.root() + "/home-data");
    const std::string place = Settings::place_for("tarvick", "Tarvick");
    EXPECT_EQ(place, folder.root() + "/home-data/tarvick/Tarvick/settings.txt");
    // The folder exists, so the first save succeeds.
    Settings settings;
    settings.muted = true;
    EXPECT_TRUE(settings.save(place));
    EXPECT_TRUE(Settings::load(place).muted);
}
