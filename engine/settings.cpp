#include "engine/settings.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/key_names.h"
#include "engine/util.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#elif defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <shlobj.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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
    if (value.empty() || value.size() > std::to_string(Settings::kMaxSoundLevel).size() ||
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

const char* const kFreedKeys = "freed_keys";

// "keys.<action>" with a known action (any action without an input to know them by), its index
// or 0; -1 when the key is not a binding, -2 when it is one for an action the input does not
// know.
int binding_action(const std::string& key, const Input* input) {
    if (key.compare(0, std::strlen(kKeysPrefix), kKeysPrefix) != 0) {
        return -1;
    }
    if (!input) {
        return 0;
    }
    const int action = input->find_action(key.substr(std::strlen(kKeysPrefix)));
    return action >= 0 ? action : -2;
}

// Kept key names separated by commas, up to `most` of them, none of them Escape nor repeated;
// nothing for an action whose keys all went to others.
bool parse_keys(const std::string& value, std::vector<int>* keys,
                std::size_t most = Input::kKeysPerAction) {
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
    if (parsed.size() > most) {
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
    *reason = "local storage refused it";
    return false;
}

#else

// The file system, one small function for each thing done to a file; where a system needs its
// own calls, its form of the function sits beside the other.

// A file of one write is named after the file it replaces: its name, a dot and six letters or
// digits drawn at random (as mkstemp names them). Made only if no such file is there, so two
// writes (two copies of the program) never share one.
constexpr std::size_t kDrawnLetters = 6;
const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string temporary_name(const std::string& path) {
    static std::mutex mutex;
    static std::mt19937_64 engine([] {
        std::uint64_t seed =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        try {
            std::random_device device;
            seed ^= static_cast<std::uint64_t>(device()) << 32 ^ device();
        } catch (const std::exception&) {
            // The clock alone: a name already taken is only drawn again.
        }
        return seed;
    }());
    std::lock_guard<std::mutex> lock(mutex);
    std::string name = path + ".";
    for (std::size_t i = 0; i < kDrawnLetters; ++i) {
        name += kLetters[engine() % (sizeof kLetters - 1)];
    }
    return name;
}

// Whether name (in the folder of the file called base) is a name temporary_name gives.
bool is_temporary_name(const std::string& name, const std::string& base) {
    return name.size() == base.size() + 1 + kDrawnLetters &&
           name.compare(0, base.size(), base) == 0 && name[base.size()] == '.' &&
           name.find_first_not_of(kLetters, base.size() + 1) == std::string::npos;
}

#ifdef _WIN32

const char* const kNotUtf8 = "the path is not UTF-8 text";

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

// What the system says of an error code, in English where it can, or else its number.
std::string system_message(DWORD code) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<char*>(&text),
        0, nullptr);
    std::string message = length > 0 && text ? std::string(text, length) : "";
    if (text) {
        LocalFree(text);
    }
    while (!message.empty() && std::strchr(" .\r\n", message.back())) {
        message.pop_back();
    }
    return message.empty() ? "Windows error " + std::to_string(code) : message;
}

// Links are left to the system: replacing place replaces what is there.
bool follow_links(std::string*, std::string*) {
    return true;
}

bool plain_or_missing(const std::string& path, std::string* reason) {
    const std::wstring name = Util::wide_path(path);
    if (name.empty()) {
        *reason = kNotUtf8;
        return false;
    }
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        *reason = "not a plain file";
        return false;
    }
    return true;
}

// Files of writes cut short (the program ended between making the file and renaming it). A
// write holds its file open, sharing it with nobody, until just before it renames it, so
// removing another copy's file while it is written fails; links and folders are left alone.
void remove_leftovers(const std::string& path) {
    const std::wstring pattern = Util::wide_path(path + ".*");
    const std::size_t slash = path.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = path.substr(folder.size());
    WIN32_FIND_DATAW found;
    const HANDLE search =
        pattern.empty() ? INVALID_HANDLE_VALUE : FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const int size =
            WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, nullptr, 0, nullptr, nullptr);
        if (size <= 1 ||
            (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
            continue;
        }
        std::string name(static_cast<std::size_t>(size - 1), '\0');
        WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, &name[0], size, nullptr, nullptr);
        if (is_temporary_name(name, base)) {
            DeleteFileW(Util::wide_path(folder + name).c_str());
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

std::FILE* create_beside(const std::string& path, std::string* name, std::string* reason) {
    for (int tries = 0; tries < 100; ++tries) {
        *name = temporary_name(path);
        const std::wstring wide = Util::wide_path(*name);
        if (wide.empty()) {
            *reason = kNotUtf8;
            return nullptr;
        }
        // Shared with nobody until it is closed: see remove_leftovers.
        const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
                continue;
            }
            *reason = system_message(error);
            return nullptr;
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            CloseHandle(handle);
        }
        std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, "wb");
        if (!file) {
            if (fd >= 0) {
                _close(fd);
            }
            DeleteFileW(wide.c_str());
            *reason = "cannot write the new file";
        }
        return file;
    }
    *reason = "no free name for the new file";
    return nullptr;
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

// Windows renames no file that is open: the file is closed first. The rename is written
// through to the disk before it returns.
bool put_in_place(std::FILE* file, const std::string& from, const std::string& to,
                  std::string* reason) {
    if (std::fclose(file) != 0) {
        *reason = std::strerror(errno);
        remove_file(from);
        return false;
    }
    const std::wstring source = Util::wide_path(from);
    const std::wstring target = Util::wide_path(to);
    if (source.empty() || target.empty()) {
        *reason = kNotUtf8;
        remove_file(from);
        return false;
    }
    if (!MoveFileExW(source.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        *reason = system_message(GetLastError());
        remove_file(from);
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

// The folder that holds path.
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Files of writes cut short (the program ended between making the file and renaming it): a
// plain file of this user's with a name temporary_name gives, which no write holds locked. A
// write locks its file from its making until it is renamed (create_beside, put_in_place), so
// another copy's write in progress is left alone. Opened without following a link, and
// removed by name: a link there is neither followed nor removed.
void remove_leftovers(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const int folder = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = folder < 0 ? nullptr : fdopendir(folder);
    if (!listing) {
        if (folder >= 0) {
            close(folder);
        }
        return;
    }
    while (const dirent* entry = readdir(listing)) {
        if (!is_temporary_name(entry->d_name, base)) {
            continue;
        }
        const int fd = openat(dirfd(listing), entry->d_name,
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat info;
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
            flock(fd, LOCK_EX | LOCK_NB) == 0) {
            unlinkat(dirfd(listing), entry->d_name, 0);
        }
        close(fd);
    }
    closedir(listing);
}

// A new file beside path, so that renaming it over path stays on one file system, with the
// permissions of the file at path, or, where there is none, those of a new file (as the
// umask leaves them). Locked until it is closed: see remove_leftovers.
std::FILE* create_beside(const std::string& path, std::string* name, std::string* reason) {
    struct stat old;
    const bool keep_mode = stat(path.c_str(), &old) == 0;
    for (int tries = 0; tries < 100; ++tries) {
        *name = temporary_name(path);
        const int fd =
            open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            *reason = std::strerror(errno);
            return nullptr;
        }
        struct stat made;
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &made) == 0 && made.st_nlink == 0) {
            // Another copy's removal of leftovers came between the making and the lock.
            close(fd);
            continue;
        }
        std::FILE* file = nullptr;
        if ((keep_mode && fchmod(fd, old.st_mode & 07777) != 0) || !(file = fdopen(fd, "wb"))) {
            *reason = std::strerror(errno);
            close(fd);
            unlink(name->c_str());
        }
        return file;
    }
    *reason = "no free name for the new file";
    return nullptr;
}

bool flush_to_disk(std::FILE* file) {
    return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

void remove_file(const std::string& path) {
    std::remove(path.c_str());
}

// Renamed while still open, so that its lock lasts until its name is gone; then the folder
// goes out to the disk, or a power cut soon after could bring the old file back.
bool put_in_place(std::FILE* file, const std::string& from, const std::string& to,
                  std::string* reason) {
    const bool renamed = std::rename(from.c_str(), to.c_str()) == 0;
    if (!renamed) {
        *reason = std::strerror(errno);
        remove_file(from);
    }
    // Written and on the disk already: closing loses nothing.
    std::fclose(file);
    if (!renamed) {
        return false;
    }
    // A folder that cannot be opened for reading cannot be synced; a file system that cannot
    // sync a folder says EINVAL.
    const int folder = open(folder_of(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return true;
    }
    const bool synced = fsync(folder) == 0 || errno == EINVAL;
    if (!synced) {
        *reason = std::strerror(errno);
    }
    close(folder);
    return synced;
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
    remove_leftovers(target);
    std::string name;
    std::FILE* file = create_beside(target, &name, reason);
    if (!file) {
        return false;
    }
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || !flush_to_disk(file)) {
        *reason = errno != 0 ? std::strerror(errno) : "cannot write the new file";
        std::fclose(file);
        remove_file(name);
        return false;
    }
    return put_in_place(file, name, target, reason);
}

#endif

}  // namespace

Settings Settings::parse(const std::string& text, std::string* problem, const Input* input) {
    Settings settings;
    int broken = 0;
    int first_number = 0;
    std::string first;
    // The line of each action's binding, for a line the input leaves out.
    std::map<std::string, int> binding_lines;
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
            fault = "sound_level is a whole number from 0 to " +
                    std::to_string(Settings::kMaxSoundLevel);
        } else if (binding_action(key, input) == -2) {
            fault = "no action " + Util::printable(key.substr(std::strlen(kKeysPrefix)));
        } else if (binding_action(key, input) >= 0) {
            std::vector<int> keys;
            if (parse_keys(value, &keys)) {
                settings.keys[key.substr(std::strlen(kKeysPrefix))] = keys;
                binding_lines[key.substr(std::strlen(kKeysPrefix))] = number;
            } else {
                fault = key + " is up to two key names, not Escape";
            }
        } else if (key == kFreedKeys &&
                   !parse_keys(value, &settings.freed_keys, SDL_NUM_SCANCODES)) {
            fault = std::string(kFreedKeys) + " is key names, not Escape";
        }
        if (!fault.empty() && broken++ == 0) {
            first_number = number;
            first = "line " + std::to_string(number) + ", " + fault;
        }
    }
    if (input) {
        Input trial = *input;
        for (const auto& left_out : trial.use_keys(settings.keys, settings.freed_keys)) {
            const int number = binding_lines[left_out.first];
            settings.keys.erase(left_out.first);
            if (broken++ == 0 || number < first_number) {
                first_number = number;
                first = "line " + std::to_string(number) + ", " + left_out.second;
            }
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
    if (!freed_keys.empty()) {
        std::string names;
        for (int key : freed_keys) {
            const std::string name = key_names::id(key);
            names += name.empty() || names.empty() ? name : "," + name;
        }
        text += std::string(kFreedKeys) + "=" + names + "\n";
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

Settings Settings::load(const std::string& place, const Input* input) {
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
    Settings settings = parse(text, &problem, input);
    if (!problem.empty()) {
        std::fprintf(stderr, "Settings %s: %s\n", place.c_str(), problem.c_str());
    }
    return settings;
}

bool Settings::save_text(const std::string& place, const std::string& text, std::string* reason) {
    std::string why = "no place to keep them";
    if (!place.empty() && write_place(place, text, &why)) {
        if (reason) {
            reason->clear();
        }
        return true;
    }
    if (!place.empty()) {
        std::fprintf(stderr, "Couldn't save settings %s: %s\n", place.c_str(), why.c_str());
    }
    if (reason) {
        *reason = why;
    }
    return false;
}
