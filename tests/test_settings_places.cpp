#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "tests/support.h"

using testing_support::EnvOverride;
using testing_support::TempContent;

namespace fs = std::filesystem;

namespace {

// "Jörg 日本", as SDL names folders: in UTF-8.
const std::string kOutsideAscii = "J\xC3\xB6rg \xE6\x97\xA5\xE6\x9C\xAC";

// The names in a folder named in UTF-8, in UTF-8, sorted.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::u8path(folder))) {
        names.push_back(entry.path().filename().u8string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string bytes_of(const std::string& path) {
    std::ifstream in(fs::u8path(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// A user's folder may be named with letters outside ASCII (and outside Windows' local code
// page): the settings are written, replaced and read back there all the same, and nothing else
// is left beside them.
TEST(SettingsPlaces, AFolderNamedOutsideAsciiKeepsTheSettings) {
    TempContent temp;
    const std::string folder = temp.root() + "/" + kOutsideAscii;
    fs::create_directories(fs::u8path(folder));
    const std::string place = folder + "/settings.txt";
    for (const bool muted : {true, false, true}) {
        SCOPED_TRACE(muted);
        Settings settings;
        settings.muted = muted;
        ASSERT_TRUE(settings.save(place, "header"));
        EXPECT_EQ(Settings::load(place).muted, muted);
        EXPECT_EQ(bytes_of(place), settings.text("header"));
        EXPECT_EQ(names_in(folder), std::vector<std::string>{"settings.txt"});
    }
}

// SDL's preference folder for names outside ASCII: SDL makes it, and the settings are kept in it.
TEST(SettingsPlaces, APreferenceFolderNamedOutsideAsciiKeepsTheSettings) {
    TempContent temp;
    // On Linux SDL's preference folders go below XDG_DATA_HOME: here, a folder of the test's.
    EnvOverride home("XDG_DATA_HOME", (temp.root() + "/data").c_str());
    const std::string org = "tarvick-tests " + kOutsideAscii;
    const std::string place = Settings::place_for(org.c_str(), kOutsideAscii.c_str());
    ASSERT_NE(place, "");
    const std::string suffix = "/" + kOutsideAscii + "/settings.txt";
    const std::string windows_suffix = "\\" + kOutsideAscii + "\\settings.txt";
    EXPECT_TRUE(place.size() > suffix.size() &&
                (place.compare(place.size() - suffix.size(), suffix.size(), suffix) == 0 ||
                 place.compare(place.size() - suffix.size(), suffix.size(), windows_suffix) == 0))
        << place;
    Settings settings;
    settings.muted = true;
    EXPECT_TRUE(settings.save(place, "header"));
    EXPECT_TRUE(Settings::load(place).muted);
    EXPECT_EQ(bytes_of(place), settings.text("header"));
    // Elsewhere than the test's own folder (Windows' application data), the folders SDL made
    // go again.
    const fs::path app_folder = fs::u8path(place).parent_path();
    std::error_code ignored;
    fs::remove(fs::u8path(place), ignored);
    fs::remove(app_folder, ignored);
    fs::remove(app_folder.parent_path(), ignored);
}

// The usage of --help reads the settings where the game keeps them, but makes no folder for
// them: the place found without SDL is the one SDL gives, and nothing is made until SDL is asked.
TEST(SettingsPlaces, TheSettingsAreFoundWhereSdlKeepsThemWithoutAFolderMade) {
    TempContent temp;
    const std::string data = temp.root() + "/data";
    const std::string data_slash = data + "/";
    const std::string home = temp.root() + "/home/";
    struct Case {
        const char* name;
        const char* xdg_data_home;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME", data.c_str()},
        {"XDG_DATA_HOME with a slash", data_slash.c_str()},
        {"HOME", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On Linux SDL's preference folders go below these; Windows has its own.
        EnvOverride xdg("XDG_DATA_HOME", c.xdg_data_home);
        EnvOverride user("HOME", home.c_str());
        const std::string org = "tarvick-tests " + kOutsideAscii;
        const std::string found = Settings::find_place(org.c_str(), kOutsideAscii.c_str());
        ASSERT_NE(found, "");
        const fs::path app_folder = fs::u8path(found).parent_path();
        EXPECT_FALSE(fs::exists(app_folder.parent_path())) << "a folder was made";
        EXPECT_EQ(Settings::place_for(org.c_str(), kOutsideAscii.c_str()), found);
        EXPECT_TRUE(fs::is_directory(app_folder));
        std::error_code ignored;
        fs::remove(app_folder, ignored);
        fs::remove(app_folder.parent_path(), ignored);
    }
}
