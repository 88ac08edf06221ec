#include "engine/settings.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/input.h"
#include "engine/key_names.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#elif defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Text longer than this is not settings this program wrote; it is not read.
constexpr std::size_t kMaxBytes = 64 * 1024;

std::string trimmed(const std::string& text) {
    const char* spaces = " \t\r";
    const std::size_t first = text.find_first_not_of(spaces);
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

bool parse_flag(const std::string& value, bool* flag) {
    if (value == "true") {
        *flag = true;
        return true;
    }
    if (value == "false") {
        *flag = false;
        return true;
    }
    return false;
}

bool parse_level(const std::string& value, int* level) {
    if (value.empty() || value.size() > 2 ||
        value.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const int parsed = std::stoi(value);
    if (parsed > Settings::kMaxSoundLevel) {
        return false;
    }
    *level = parsed;
    return true;
}

const char* const kKeysPrefix = "keys.";

// "keys.<action>" with a known action, its index; -1 when the key is not a binding, -2 when it
// is one for an action this program does not know.
int binding_action(const std::string& key) {
    if (key.compare(0, std::strlen(kKeysPrefix), kKeysPrefix) != 0) {
        return -1;
    }
    const std::string action = key.substr(std::strlen(kKeysPrefix));
    for (int i = 0; i < Input::kActionCount; ++i) {
        if (action == Input::kActions[i].id) {
            return i;
        }
    }
    return -2;
}

// One to two kept key names separated by commas, none of them Escape nor repeated; nothing for
// an action whose keys all went to others.
bool parse_keys(const std::string& value, std::vector<int>* keys) {
    std::vector<int> parsed;
    if (value.empty()) {
        keys->clear();
        return true;
    }
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find(',', start);
        if (end == std::string::npos) {
            end = value.size();
        }
        const int key = key_names::from_id(trimmed(value.substr(start, end - start)));
        if (key < 0 || key == Input::kMenuKey ||
            std::find(parsed.begin(), parsed.end(), key) != parsed.end()) {
            return false;
        }
        parsed.push_back(key);
        start = end + 1;
    }
    if (parsed.size() > Input::kKeysPerAction) {
        return false;
    }
    *keys = parsed;
    return true;
}

#ifdef __EMSCRIPTEN__

// Local storage can be missing or refuse (private windows, storage turned off, a sandboxed
// frame): every access is guarded, and a refusal reads as nothing kept.
// clang-format off
EM_JS(int, storage_length, (const char* key), {
    try {
        var value = window.localStorage.getItem(UTF8ToString(key));
        return value === null ? -1 : lengthBytesUTF8(value);
    } catch (error) {
        return -1;
    }
});

EM_JS(void, storage_read, (const char* key, char* buffer, int size), {
    try {
        stringToUTF8(window.localStorage.getItem(UTF8ToString(key)) || "", buffer, size);
    } catch (error) {
        stringToUTF8("", buffer, size);
    }
});

EM_JS(int, storage_write, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (error) {
        return 0;
    }
});
// clang-format on

bool read_place(const std::string& place, std::string* text) {
    const int length = storage_length(place.c_str());
    if (length < 0) {
        return false;
    }
    if (static_cast<std::size_t>(length) > kMaxBytes) {
        text->assign(kMaxBytes + 1, ' ');
        return true;
    }
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    storage_read(place.c_str(), buffer.data(), length + 1);
    text->assign(buffer.data());
    return true;
}

bool write_place(const std::string& place, const std::string& text, std::string* reason) {
    if (storage_write(place.c_str(), text.c_str())) {
        return true;
    }
    *reason = "the browser's local storage refused it";
    return false;
}

#else

bool read_place(const std::string& place, std::string* text) {
    std::FILE* file = std::fopen(place.c_str(), "rb");
    if (!file) {
        return false;
    }
    std::vector<char> buffer(kMaxBytes + 1);
    const std::size_t length = std::fread(buffer.data(), 1, buffer.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return false;
    }
    text->assign(buffer.data(), length);
    return true;
}

#ifdef _WIN32

bool write_place(const std::string& place, const std::string& text, std::string* reason) {
    const std::string temporary = place + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        *reason = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written ||
        !MoveFileExA(temporary.c_str(), place.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        *reason = "cannot write or replace the file";
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

#else

// A new file with a name of its own beside the old one, written out to the disk and then
// renamed over it: a reader, or a crash, sees the old settings or the new ones, never a part.
bool write_place(const std::string& place, const std::string& text, std::string* reason) {
    std::vector<char> name(place.begin(), place.end());
    const char* suffix = ".XXXXXX";
    name.insert(name.end(), suffix, suffix + std::strlen(suffix) + 1);
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        ok = wrote > 0;
        done += ok ? static_cast<std::size_t>(wrote) : 0;
    }
    ok = ok && fsync(fd) == 0;
    const int error = errno;
    ok = close(fd) == 0 && ok;
    if (!ok || std::rename(name.data(), place.c_str()) != 0) {
        *reason = std::strerror(ok ? errno : error);
        unlink(name.data());
        return false;
    }
    return true;
}

#endif
#endif

}  // namespace

Settings Settings::parse(const std::string& text, std::string* problem) {
    Settings settings;
    int broken = 0;
    std::string first;
    std::size_t start = 0;
    for (int number = 1; start <= text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::size_t equals = line.find('=');
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value =
            equals == std::string::npos ? "" : trimmed(line.substr(equals + 1));
        std::string fault;
        if (equals == std::string::npos || key.empty()) {
            fault = "not key=value";
        } else if (key == "muted" && !parse_flag(value, &settings.muted)) {
            fault = "muted is true or false";
        } else if (key == "sound_level" && !parse_level(value, &settings.sound_level)) {
            fault = "sound_level is a whole number from 0 to 10";
        } else if (binding_action(key) == -2) {
            fault = "no action " + key.substr(std::strlen(kKeysPrefix));
        } else if (binding_action(key) >= 0) {
            std::vector<int> keys;
            if (parse_keys(value, &keys)) {
                settings.keys[key.substr(std::strlen(kKeysPrefix))] = keys;
            } else {
                fault = key + " is up to two key names, not Escape";
            }
        }
        if (!fault.empty() && broken++ == 0) {
            first = "line " + std::to_string(number) + ", " + fault;
        }
    }
    if (problem) {
        problem->clear();
        if (broken == 1) {
            *problem = "ignored " + first;
        } else if (broken > 1) {
            *problem = "ignored " + std::to_string(broken) + " broken lines, the first " + first;
        }
    }
    return settings;
}

std::string Settings::text() const {
    std::string text = std::string("# Tarvick's settings, written by the game\nmuted=") +
                       (muted ? "true" : "false") + "\nsound_level=" + std::to_string(sound_level) +
                       "\n";
    for (const auto& binding : keys) {
        text += kKeysPrefix + binding.first + "=";
        std::string names;
        for (int key : binding.second) {
            const std::string name = key_names::id(key);
            names += name.empty() || names.empty() ? name : "," + name;
        }
        text += names;
        text += "\n";
    }
    return text;
}

std::string Settings::place_for(const char* org, const char* app) {
#ifdef __EMSCRIPTEN__
    return std::string(org) + "/" + app + "/settings.txt";
#else
    char* folder = SDL_GetPrefPath(org, app);
    if (!folder) {
        std::fprintf(stderr, "Settings will not be kept: %s\n", SDL_GetError());
        return "";
    }
    std::string place = std::string(folder) + "settings.txt";
    SDL_free(folder);
    return place;
#endif
}

Settings Settings::load(const std::string& place) {
    std::string text;
    if (place.empty() || !read_place(place, &text)) {
        return Settings();
    }
    if (text.size() > kMaxBytes) {
        std::fprintf(stderr, "Settings %s: ignored, larger than %zu bytes\n", place.c_str(),
                     kMaxBytes);
        return Settings();
    }
    std::string problem;
    Settings settings = parse(text, &problem);
    if (!problem.empty()) {
        std::fprintf(stderr, "Settings %s: %s\n", place.c_str(), problem.c_str());
    }
    return settings;
}

bool Settings::save(const std::string& place) const {
    if (place.empty()) {
        return false;
    }
    std::string reason;
    if (!write_place(place, text(), &reason)) {
        std::fprintf(stderr, "Couldn't save settings %s: %s\n", place.c_str(), reason.c_str());
        return false;
    }
    return true;
}
