#include "engine/settings.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#elif defined(_WIN32)
#include <windows.h>

#include "engine/util.h"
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

#ifdef _WIN32

// SDL's paths are UTF-8: Windows' narrow file functions would read them in the local code
// page, so a folder name outside it (a user name, say) is reached through the wide ones.
std::FILE* open_file(const std::string& path, const char* mode) {
    const std::wstring name = Util::wide_path(path);
    const std::wstring wide_mode(mode, mode + std::strlen(mode));
    return name.empty() ? nullptr : _wfopen(name.c_str(), wide_mode.c_str());
}

bool replace_file(const std::string& from, const std::string& to) {
    const std::wstring source = Util::wide_path(from);
    const std::wstring target = Util::wide_path(to);
    return !source.empty() && !target.empty() &&
           MoveFileExW(source.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

void remove_file(const std::string& path) {
    const std::wstring name = Util::wide_path(path);
    if (!name.empty()) {
        _wremove(name.c_str());
    }
}

#else

std::FILE* open_file(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

#endif

bool read_place(const std::string& place, std::string* text) {
    std::FILE* file = open_file(place, "rb");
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
    std::FILE* file = open_file(temporary, "wb");
    if (!file) {
        *reason = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written || !replace_file(temporary, place)) {
        *reason = "cannot write or replace the file";
        remove_file(temporary);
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
    return std::string("# Tarvick's settings, written by the game\nmuted=") +
           (muted ? "true" : "false") + "\n";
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
