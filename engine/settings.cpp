#include "engine/settings.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/key_names.h"
#include "engine/util.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#elif defined(_WIN32)
#include <io.h>
#include <shlobj.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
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

// What reading the place found.
enum class Found {
    Nothing,   // nothing kept there, or nothing readable
    Text,      // the text kept there
    NotAFile,  // something that is not a plain file: a pipe, a device, a folder
};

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

Found read_place(const std::string& place, std::string* text) {
    const int length = storage_length(place.c_str());
    if (length < 0) {
        return Found::Nothing;
    }
    if (static_cast<std::size_t>(length) > kMaxBytes) {
        text->assign(kMaxBytes + 1, ' ');
        return Found::Text;
    }
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    storage_read(place.c_str(), buffer.data(), length + 1);
    text->assign(buffer.data());
    return Found::Text;
}

bool write_place(const std::string& place, const std::string& text, std::string* reason) {
    if (storage_write(place.c_str(), text.c_str())) {
        return true;
    }
    *reason = "the browser's local storage refused it";
    return false;
}

#else

// The file system, one small function for each thing done to a file; where a system needs its
// own calls, its form of the function sits beside the other.

#ifdef _WIN32

// SDL's paths are UTF-8: Windows' narrow file functions would read them in the local code
// page, so a folder name outside it (a user name, say) is reached through the wide ones.
std::FILE* open_file(const std::string& path, const wchar_t* mode) {
    const std::wstring name = Util::wide_path(path);
    return name.empty() ? nullptr : _wfopen(name.c_str(), mode);
}

std::FILE* open_for_reading(const std::string& place) {
    return open_file(place, L"rb");
}

bool is_plain_file(std::FILE* file) {
    struct _stat64 info;
    return _fstat64(_fileno(file), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG;
}

// Links are left to the system: replacing place replaces what is there.
bool follow_links(std::string*, std::string*) {
    return true;
}

bool plain_or_missing(const std::string& path, std::string* reason) {
    const std::wstring name = Util::wide_path(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        *reason = "not a plain file";
        return false;
    }
    return true;
}

std::FILE* create_beside(const std::string& path, std::string* name, std::string* reason) {
    *name = path + ".new";
    std::FILE* file = open_file(*name, L"wb");
    if (!file) {
        *reason = std::strerror(errno);
    }
    return file;
}

bool flush_to_disk(std::FILE* file) {
    return std::fflush(file) == 0 && _commit(_fileno(file)) == 0;
}

void remove_file(const std::string& path) {
    const std::wstring name = Util::wide_path(path);
    if (!name.empty()) {
        _wremove(name.c_str());
    }
}

bool replace_file(const std::string& from, const std::string& to, std::string* reason) {
    const std::wstring source = Util::wide_path(from);
    const std::wstring target = Util::wide_path(to);
    if (source.empty() || target.empty() ||
        !MoveFileExW(source.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        *reason = "cannot replace the file";
        return false;
    }
    return true;
}

#else

// Never waits: a pipe at place opens at once even with no writer (and is then refused by
// is_plain_file), and a terminal does not become the program's.
std::FILE* open_for_reading(const std::string& place) {
    const int fd = open(place.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
    }
    return file;
}

// Asked of what was opened, not of the name, which could meanwhile lead somewhere else.
bool is_plain_file(std::FILE* file) {
    struct stat info;
    return fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

// Puts in path the file that path leads to: itself, or what a symbolic link there (and any
// link that one leads to) names, which need not exist yet.
bool follow_links(std::string* path, std::string* reason) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (lstat(path->c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return true;
        }
        std::vector<char> target(4096);
        const ssize_t length = readlink(path->c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
            *reason = length < 0 ? std::strerror(errno) : "the link's target is too long";
            return false;
        }
        std::string next(target.data(), static_cast<std::size_t>(length));
        if (next.empty() || next[0] != '/') {
            next = path->substr(0, path->rfind('/') + 1) + next;
        }
        *path = next;
    }
    *reason = std::strerror(ELOOP);
    return false;
}

bool plain_or_missing(const std::string& path, std::string* reason) {
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        *reason = "not a plain file";
        return false;
    }
    return true;
}

// A new file with a name of its own beside path, so that renaming it over path stays on one
// file system.
std::FILE* create_beside(const std::string& path, std::string* name, std::string* reason) {
    std::vector<char> pattern(path.begin(), path.end());
    const char* suffix = ".XXXXXX";
    pattern.insert(pattern.end(), suffix, suffix + std::strlen(suffix) + 1);
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        *reason = std::strerror(errno);
        return nullptr;
    }
    *name = pattern.data();
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        *reason = std::strerror(errno);
        close(fd);
        unlink(name->c_str());
    }
    return file;
}

bool flush_to_disk(std::FILE* file) {
    return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

void remove_file(const std::string& path) {
    std::remove(path.c_str());
}

bool replace_file(const std::string& from, const std::string& to, std::string* reason) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        *reason = std::strerror(errno);
        return false;
    }
    return true;
}

#endif

// At most one byte more than kMaxBytes, which tells that the file is too large.
bool read_all(std::FILE* file, std::string* text) {
    std::vector<char> buffer(kMaxBytes + 1);
    const std::size_t length = std::fread(buffer.data(), 1, buffer.size(), file);
    if (std::ferror(file) != 0) {
        return false;
    }
    text->assign(buffer.data(), length);
    return true;
}

Found read_place(const std::string& place, std::string* text) {
    std::FILE* file = open_for_reading(place);
    if (!file) {
        return Found::Nothing;
    }
    Found found = Found::NotAFile;
    if (is_plain_file(file)) {
        found = read_all(file, text) ? Found::Text : Found::Nothing;
    }
    std::fclose(file);
    return found;
}

// The text goes into a new file beside the one it replaces, out to the disk, and is then
// renamed over it: a reader, or a crash, sees the old settings or the new ones, never a part.
bool write_place(const std::string& place, const std::string& text, std::string* reason) {
    std::string target = place;
    if (!follow_links(&target, reason) || !plain_or_missing(target, reason)) {
        return false;
    }
    std::string name;
    std::FILE* file = create_beside(target, &name, reason);
    if (!file) {
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size() && flush_to_disk(file);
    int error = ok ? 0 : errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        *reason = std::strerror(error);
    }
    if (!ok || !replace_file(name, target, reason)) {
        remove_file(name);
        return false;
    }
    return true;
}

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
            fault = "no action " + Util::printable(key.substr(std::strlen(kKeysPrefix)));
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

std::string Settings::text(const std::string& header) const {
    std::string comment = header;
    std::replace(comment.begin(), comment.end(), '\n', ' ');
    std::string text = "# " + comment + "\nmuted=" + (muted ? "true" : "false") +
                       "\nsound_level=" + std::to_string(sound_level) + "\n";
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

namespace {

// The folder below which SDL makes its preference folders, ending in its separator, found
// without making anything; empty where it is not known so.
std::string preference_base() {
#if defined(_WIN32)
    wchar_t folder[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, folder))) {
        return "";
    }
    const int length = WideCharToMultiByte(CP_UTF8, 0, folder, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) {
        return "";
    }
    std::string base(static_cast<std::size_t>(length - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, folder, -1, &base[0], length, nullptr, nullptr);
    return base + "\\";
#elif defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    // SDL's order: XDG_DATA_HOME, or else HOME's .local/share.
    const char* data = SDL_getenv("XDG_DATA_HOME");
    const char* home = SDL_getenv("HOME");
    if (!data && !home) {
        return "";
    }
    const std::string base = data ? data : home;
    const std::string below = data ? "/" : "/.local/share/";
    return base + (!base.empty() && base.back() == '/' ? below.substr(1) : below);
#else
    return "";
#endif
}

}  // namespace

std::string Settings::find_place(const char* org, const char* app) {
    std::string place = preference_base();
    if (place.empty()) {
        return place_for(org, app);
    }
    const char separator = place.back();
    if (*org) {
        place += std::string(org) + separator;
    }
    return place + app + separator + "settings.txt";
}

Settings Settings::load(const std::string& place) {
    std::string text;
    const Found found = place.empty() ? Found::Nothing : read_place(place, &text);
    if (found == Found::NotAFile) {
        std::fprintf(stderr, "Settings %s: ignored, not a plain file\n", place.c_str());
    }
    if (found != Found::Text) {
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

bool Settings::save_text(const std::string& place, const std::string& text) {
    if (place.empty()) {
        return false;
    }
    std::string reason;
    if (!write_place(place, text, &reason)) {
        std::fprintf(stderr, "Couldn't save settings %s: %s\n", place.c_str(), reason.c_str());
        return false;
    }
    return true;
}
