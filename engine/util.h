#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct Mix_Chunk;
struct _Mix_Music;

// Deleters for every SDL handle the engine owns, so that ownership is always a unique_ptr.
struct SdlDeleter {
    void operator()(SDL_Window* window) const;
    void operator()(SDL_Renderer* renderer) const;
    void operator()(SDL_Texture* texture) const;
    void operator()(SDL_Surface* surface) const;
    void operator()(Mix_Chunk* chunk) const;
    void operator()(_Mix_Music* music) const;
};

template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

namespace Util {

// Hashes an enumeration by its numeric value.
template <typename T>
struct CastHash {
    std::size_t operator()(T value) const noexcept { return static_cast<std::size_t>(value); }
};

// A fresh seed from the operating system's strong random source. On a failure of the source
// one of three messages goes to standard error and a seed from the clock is returned instead.
std::uint32_t random_seed();

// Fills buffer with length random bytes; returns length, or 0 on any failure.
std::size_t sysrandom(void* buffer, std::size_t length);

#ifdef _WIN32
bool acquire_context(unsigned long long* handle);
// A UTF-8 path (as SDL gives them) for Windows' wide file functions: the narrow ones read a
// path in the local code page, which may lack its letters. Empty for text that is not UTF-8.
std::wstring wide_path(const std::string& path);
#endif

// The three steps of the operating system's random source. Tests replace the source to make
// one of the steps fail or to choose the bytes it gives.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual bool acquire() = 0;
    virtual bool generate(void* buffer, std::size_t length) = 0;
    virtual bool release() = 0;
};

// Installs a replacement source (not owned); null restores the operating system's source.
void set_random_source(RandomSource* source);

// A random integer in [lo, hi] by multiply-and-reject over 32-bit outputs. The same engine
// state gives the same number on every standard library.
std::uint32_t uniform_u32(std::mt19937& rng, std::uint32_t lo, std::uint32_t hi);
int uniform_int(std::mt19937& rng, int lo, int hi);

// A random double in [a, b) from two consecutive 32-bit outputs.
double uniform_real(std::mt19937& rng, double a, double b);

// Text from outside the program (a line of a file) made safe to print on a terminal, at most
// `most` characters long (at least 4). Printable ASCII and well-formed UTF-8 characters stay as
// they are; a backslash becomes "\\", and every other byte (control characters such as ESC,
// C1 controls, bytes that are not UTF-8) "\x" and two hex digits. Text that does not fit ends
// with "..." after as many whole characters and escapes as fit.
std::string printable(const std::string& text, std::size_t most = 40);

}  // namespace Util
