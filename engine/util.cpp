#include "engine/util.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#ifdef _WIN32
#include <windows.h>
// After windows.h, whose types it uses.
#include <wincrypt.h>
#elif defined(__EMSCRIPTEN__)
#include <unistd.h>
#else
#include <sys/random.h>
#include <cerrno>
#endif

void SdlDeleter::operator()(SDL_Window* window) const {
    SDL_DestroyWindow(window);
}
void SdlDeleter::operator()(SDL_Renderer* renderer) const {
    SDL_DestroyRenderer(renderer);
}
void SdlDeleter::operator()(SDL_Texture* texture) const {
    SDL_DestroyTexture(texture);
}
void SdlDeleter::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}
void SdlDeleter::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}
void SdlDeleter::operator()(Mix_Music* music) const {
    Mix_FreeMusic(music);
}

namespace Util {
namespace {

#ifdef _WIN32

class SystemSource final : public RandomSource {
public:
    bool acquire() override { return acquire_context(&handle); }
    bool generate(void* buffer, std::size_t length) override {
        return CryptGenRandom(static_cast<HCRYPTPROV>(handle), static_cast<DWORD>(length),
                              static_cast<BYTE*>(buffer));
    }
    bool release() override { return CryptReleaseContext(static_cast<HCRYPTPROV>(handle), 0); }

private:
    unsigned long long handle = 0;
};

#elif defined(__EMSCRIPTEN__)

// The browser build has no getrandom; getentropy (the browser's crypto source) serves at most
// 256 bytes a call. Like getrandom it needs no context.
class SystemSource final : public RandomSource {
public:
    bool acquire() override { return true; }
    bool generate(void* buffer, std::size_t length) override {
        auto* out = static_cast<unsigned char*>(buffer);
        while (length > 0) {
            const std::size_t part = length < 256 ? length : 256;
            if (getentropy(out, part) != 0) {
                return false;
            }
            out += part;
            length -= part;
        }
        return true;
    }
    bool release() override { return true; }
};

#else

// getrandom needs no context: acquiring and releasing always succeed.
class SystemSource final : public RandomSource {
public:
    bool acquire() override { return true; }
    bool generate(void* buffer, std::size_t length) override {
        auto* out = static_cast<unsigned char*>(buffer);
        // One request serves at most 2^32 - 1 bytes, as on every platform.
        if (length > 0xFFFFFFFFull) {
            return false;
        }
        while (length > 0) {
            ssize_t got = getrandom(out, length, 0);
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            out += got;
            length -= static_cast<std::size_t>(got);
        }
        return true;
    }
    bool release() override { return true; }
};

#endif

RandomSource* replacement = nullptr;

RandomSource& source() {
    static SystemSource system;
    return replacement ? *replacement : system;
}

// Reads the source in its three steps, reporting the first failing one. Returns whether the
// bytes were delivered and the context released.
bool read_source(void* buffer, std::size_t length, bool* filled) {
    RandomSource& src = source();
    *filled = false;
    if (!src.acquire()) {
        std::fputs("Unable to initialize windows crypto library\n", stderr);
        return false;
    }
    if (!src.generate(buffer, length)) {
        std::fputs("Unable to generate random bytes\n", stderr);
        src.release();
        return false;
    }
    *filled = true;
    if (!src.release()) {
        std::fputs("Unable to release windows crypto library\n", stderr);
        return false;
    }
    return true;
}

}  // namespace

#ifdef _WIN32
std::wstring wide_path(const std::string& path) {
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.c_str(), -1, nullptr, 0);
    if (length <= 0) {
        return std::wstring();
    }
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.c_str(), -1, &result[0], length);
    result.resize(static_cast<std::size_t>(length) - 1);
    return result;
}

bool acquire_context(unsigned long long* handle) {
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, 0) &&
        !CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_NEWKEYSET)) {
        return false;
    }
    *handle = static_cast<unsigned long long>(provider);
    return true;
}
#endif

void set_random_source(RandomSource* source) {
    replacement = source;
}

std::uint32_t random_seed() {
    unsigned char bytes[4] = {0, 0, 0, 0};
    bool filled = false;
    read_source(bytes, sizeof bytes, &filled);
    if (!filled) {
        // The run must start all the same: fall back to the clock, which still differs
        // from run to run.
        auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
        return static_cast<std::uint32_t>(now ^ (now >> 32));
    }
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::size_t sysrandom(void* buffer, std::size_t length) {
    bool filled = false;
    return read_source(buffer, length, &filled) ? length : 0;
}

std::uint32_t uniform_u32(std::mt19937& rng, std::uint32_t lo, std::uint32_t hi) {
    const std::uint32_t range = hi - lo + 1u;
    if (range == 0) {
        return lo + static_cast<std::uint32_t>(rng());
    }
    std::uint64_t m = static_cast<std::uint64_t>(static_cast<std::uint32_t>(rng())) * range;
    if (static_cast<std::uint32_t>(m) < range) {
        const std::uint32_t t = (0u - range) % range;
        while (static_cast<std::uint32_t>(m) < t) {
            m = static_cast<std::uint64_t>(static_cast<std::uint32_t>(rng())) * range;
        }
    }
    return lo + static_cast<std::uint32_t>(m >> 32);
}

int uniform_int(std::mt19937& rng, int lo, int hi) {
    const std::uint32_t offset =
        uniform_u32(rng, 0, static_cast<std::uint32_t>(hi) - static_cast<std::uint32_t>(lo));
    return static_cast<int>(static_cast<std::uint32_t>(lo) + offset);
}

double uniform_real(std::mt19937& rng, double a, double b) {
    const double r1 = static_cast<double>(static_cast<std::uint32_t>(rng()));
    const double r2 = static_cast<double>(static_cast<std::uint32_t>(rng()));
    double u = (r1 + r2 * 4294967296.0) / 18446744073709551616.0;
    if (!(u < 1.0)) {
        u = std::nextafter(1.0, 0.0);
    }
    return a + (b - a) * u;
}

namespace {

// The length of the well-formed UTF-8 character at text[at] that is neither a C1 control
// (U+0080 to U+009F) nor a surrogate; 0 when there is none there.
std::size_t utf8_length(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    const auto follows = [&](std::size_t i) { return (byte(i) & 0xc0u) == 0x80u; };
    const unsigned first = byte(0);
    if (first >= 0xc2 && first <= 0xdf && follows(1)) {
        // U+0080 to U+07FF; C2 80 to C2 9F are the C1 controls.
        return first == 0xc2 && byte(1) < 0xa0 ? 0 : 2;
    }
    if (first >= 0xe0 && first <= 0xef && follows(1) && follows(2)) {
        // No overlong forms (E0 below A0) and no surrogates (ED from A0).
        const bool overlong = first == 0xe0 && byte(1) < 0xa0;
        const bool surrogate = first == 0xed && byte(1) >= 0xa0;
        return overlong || surrogate ? 0 : 3;
    }
    if (first >= 0xf0 && first <= 0xf4 && follows(1) && follows(2) && follows(3)) {
        // U+10000 to U+10FFFF.
        const bool overlong = first == 0xf0 && byte(1) < 0x90;
        const bool beyond = first == 0xf4 && byte(1) >= 0x90;
        return overlong || beyond ? 0 : 4;
    }
    return 0;
}

}  // namespace

std::string printable(const std::string& text, std::size_t most) {
    const char* const kHex = "0123456789abcdef";
    const std::string kCut = "...";
    most = std::max<std::size_t>(most, kCut.size() + 1);
    std::string shown;
    // Where shown ends after the whole characters that leave room for kCut.
    std::size_t cut = 0;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        std::string piece;
        if (byte == '\\') {
            piece = "\\\\";
            ++at;
        } else if (byte >= 0x20 && byte < 0x7f) {
            piece.assign(1, text[at]);
            ++at;
        } else if (const std::size_t length = utf8_length(text, at)) {
            piece = text.substr(at, length);
            at += length;
        } else {
            piece = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
            ++at;
        }
        // A UTF-8 character takes one place on the terminal; an escape takes its characters.
        const std::size_t width =
            piece.size() > 1 && static_cast<unsigned char>(piece[0]) >= 0x80 ? 1 : piece.size();
        if (characters + width > most) {
            return shown.substr(0, cut) + kCut;
        }
        shown += piece;
        characters += width;
        if (characters + kCut.size() <= most) {
            cut = shown.size();
        }
    }
    return shown;
}

}  // namespace Util
