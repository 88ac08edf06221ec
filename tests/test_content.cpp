// Checks the generated content folder: every picture has the size and transparency the game's
// drawing code relies on, every sample loads and is sane, and generating is repeatable.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/wait.h>
#else
// What std::system returns on Windows is the command's exit status itself.
#define WIFEXITED(status) true
#define WEXITSTATUS(status) (status)
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "tests/support.h"

namespace fs = std::filesystem;

namespace {

std::string binary_dir() {
    const char* dir = std::getenv("TARVICK_BINARY_DIR");
    return dir != nullptr ? dir : ".";
}

std::string content_path(const std::string& file) {
    return binary_dir() + "/content/" + file;
}

// A decoded picture as 0xRRGGBBAA values.
struct Picture {
    int w = 0;
    int h = 0;
    std::vector<std::uint32_t> px;
    std::uint32_t at(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
    int alpha(int x, int y) const { return static_cast<int>(at(x, y) & 0xff); }
    double luminance(int x, int y) const {
        const std::uint32_t c = at(x, y);
        return 0.299 * (c >> 24) + 0.587 * ((c >> 16) & 0xff) + 0.114 * ((c >> 8) & 0xff);
    }
    // Share of pixels in a region with alpha 0.
    double clear_share(int x0, int y0, int w0, int h0) const {
        int clear = 0;
        for (int y = y0; y < y0 + h0; ++y) {
            for (int x = x0; x < x0 + w0; ++x) {
                clear += alpha(x, y) == 0 ? 1 : 0;
            }
        }
        return clear / static_cast<double>(w0 * h0);
    }
};

Picture load(const std::string& file) {
    Picture p;
    // BMP through SDL's own reader, as the game loads its window icon.
    const bool bmp = file.size() > 4 && file.compare(file.size() - 4, 4, ".bmp") == 0;
    SDL_Surface* raw =
        bmp ? SDL_LoadBMP(content_path(file).c_str()) : IMG_Load(content_path(file).c_str());
    if (raw == nullptr) {
        ADD_FAILURE() << "cannot load " << file << ": " << IMG_GetError();
        return p;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA8888, 0);
    SDL_FreeSurface(raw);
    p.w = rgba->w;
    p.h = rgba->h;
    p.px.resize(static_cast<size_t>(p.w * p.h));
    for (int y = 0; y < p.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch);
        std::copy(row, row + p.w, p.px.begin() + y * p.w);
    }
    SDL_FreeSurface(rgba);
    return p;
}

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The 16-bit samples of one of our WAV files, after checking its header.
std::vector<std::int16_t> read_wav(const std::string& file) {
    const std::string bytes = read_bytes(content_path(file));
    auto u16 = [&](size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    std::vector<std::int16_t> samples;
    if (bytes.size() < 44) {
        ADD_FAILURE() << file << " is too short";
        return samples;
    }
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1u) << "PCM";
    EXPECT_EQ(u16(22), 1u) << "mono";
    EXPECT_EQ(u32(24), 22050u);
    EXPECT_EQ(u16(34), 16u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(u32(40), bytes.size() - 44);
    for (size_t at = 44; at + 1 < bytes.size(); at += 2) {
        samples.push_back(static_cast<std::int16_t>(u16(at)));
    }
    return samples;
}

struct ImageSize {
    const char* file;
    int w;
    int h;
};

const ImageSize kImages[] = {
    {"title.png", 512, 480},
    {"text.png", 128, 96},
    {"box.png", 24, 24},
    {"maze_tiles.png", 128, 64},
    {"maze_chars.png", 256, 120},
    {"puzzle-background.png", 512, 480},
    {"puzzle-lights.png", 720, 144},
    {"puzzle-digits.png", 220, 37},
    {"puzzle-strikes.png", 52, 41},
    {"bars.png", 18, 8},
    {"coins.png", 64, 64},
    {"bottle.png", 4, 16},
    {"unionman.png", 96, 64},
    {"ruduz-face.png", 160, 192},
    {"ruduz-shine.png", 51, 29},
    {"ruduz-eyes.png", 32, 16},
    {"ruduz-eyebrows.png", 96, 38},
    {"ruduz-mouth.png", 67, 90},
    {"rocket.png", 192, 112},
    {"fire.png", 96, 192},
    {"icon-64.png", 64, 64},
    {"icon-256.png", 256, 256},
    {"icon-192.png", 192, 192},
    {"icon-512.png", 512, 512},
    {"icon-maskable-512.png", 512, 512},
};

const char* const kSamples[] = {"simon1.wav", "simon2.wav",     "simon3.wav",       "simon4.wav",
                                "buzzer.wav", "simon-loss.wav", "simon-winner.wav", "join.wav",
                                "alert.wav",  "oof.wav",        "nose.wav",         "coin.wav",
                                "laugh.wav",  "lasers.wav",     "rocket.wav"};

}  // namespace

TEST(Content, EveryPictureHasTheSizeTheGameCutsItBy) {
    for (const auto& image : kImages) {
        SCOPED_TRACE(image.file);
        const Picture p = load(image.file);
        EXPECT_EQ(p.w, image.w);
        EXPECT_EQ(p.h, image.h);
    }
}

TEST(Content, FullScreenPicturesAreOpaque) {
    for (const char* file : {"title.png", "puzzle-background.png", "ruduz-eyes.png"}) {
        SCOPED_TRACE(file);
        const Picture p = load(file);
        ASSERT_GT(p.w, 0);
        EXPECT_EQ(p.clear_share(0, 0, p.w, p.h), 0.0);
        EXPECT_EQ(*std::min_element(
                      p.px.begin(), p.px.end(),
                      [](std::uint32_t a, std::uint32_t b) { return (a & 0xff) < (b & 0xff); }) &
                      0xff,
                  0xffu);
    }
}

TEST(Content, ThePromptAndStatusRowsStayDark) {
    // "Press any key" is drawn at y 448 over the title; the status line at the top of the puzzle.
    struct Band {
        const char* file;
        int x0, y0, x1, y1;
    };
    const Band bands[] = {{"title.png", 0, 440, 512, 471},
                          {"puzzle-background.png", 0, 0, 512, 16}};
    for (const auto& band : bands) {
        SCOPED_TRACE(band.file);
        const Picture p = load(band.file);
        ASSERT_GT(p.w, 0);
        double brightest = 0;
        for (int y = band.y0; y < band.y1; ++y) {
            for (int x = band.x0; x < band.x1; ++x) {
                brightest = std::max(brightest, p.luminance(x, y));
            }
        }
        EXPECT_LT(brightest, 70.0);
    }
}

TEST(Content, FontHasALightGlyphForEveryPrintableCharacterAndABlankSpace) {
    const Picture p = load("text.png");
    ASSERT_EQ(p.w, 128);
    EXPECT_EQ(p.clear_share(0, 0, 8, 16), 1.0) << "the space cell must be empty";
    for (int c = 33; c <= 126; ++c) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c)));
        const int x0 = (c % 16) * 8;
        const int y0 = ((c - 32) / 16) * 16;
        double brightest = 0;
        for (int y = y0; y < y0 + 16; ++y) {
            for (int x = x0; x < x0 + 8; ++x) {
                if (p.alpha(x, y) == 255) {
                    brightest = std::max(brightest, p.luminance(x, y));
                }
            }
        }
        EXPECT_GT(brightest, 200.0) << "glyph missing or not light";
        EXPECT_GT(p.clear_share(x0, y0, 8, 16), 0.5) << "glyph background must be transparent";
    }
}

TEST(Content, SpriteSheetsAreDrawnOnTransparentGround) {
    struct Sheet {
        const char* file;
        int cell_w;
        int cell_h;
    };
    const Sheet sheets[] = {
        {"maze_chars.png", 16, 24},     {"coins.png", 16, 16},       {"unionman.png", 32, 64},
        {"ruduz-eyebrows.png", 96, 19}, {"ruduz-mouth.png", 67, 30}, {"fire.png", 96, 64},
        {"rocket.png", 192, 112},       {"ruduz-shine.png", 51, 29}, {"puzzle-digits.png", 20, 37}};
    for (const auto& sheet : sheets) {
        const Picture p = load(sheet.file);
        ASSERT_GT(p.w, 0) << sheet.file;
        const int cells = (p.w / sheet.cell_w) * (p.h / sheet.cell_h);
        for (int n = 0; n < cells; ++n) {
            SCOPED_TRACE(std::string(sheet.file) + " cell " + std::to_string(n));
            const int x0 = (n % (p.w / sheet.cell_w)) * sheet.cell_w;
            const int y0 = (n / (p.w / sheet.cell_w)) * sheet.cell_h;
            const double clear = p.clear_share(x0, y0, sheet.cell_w, sheet.cell_h);
            const bool blank_digit = std::string(sheet.file) == "puzzle-digits.png" && n == 10;
            if (blank_digit) {
                EXPECT_EQ(clear, 1.0);
            } else {
                EXPECT_GT(clear, 0.2);
                EXPECT_LT(clear, 0.97) << "cell is (nearly) empty";
            }
        }
    }
}

TEST(Content, FacePartsLineUpWithTheFace) {
    const Picture face = load("ruduz-face.png");
    ASSERT_EQ(face.w, 160);
    // The eyes are drawn beneath the face: the sockets are holes, the rest of each eye is covered.
    struct Socket {
        int x, y;
    };
    for (const Socket s : {Socket{24, 88}, Socket{79, 84}}) {
        SCOPED_TRACE("socket at " + std::to_string(s.x) + "," + std::to_string(s.y));
        EXPECT_EQ(face.alpha(s.x + 16, s.y + 8), 0) << "socket centre must be see-through";
        EXPECT_GT(face.clear_share(s.x, s.y, 32, 16), 0.3);
        EXPECT_EQ(face.alpha(s.x - 1, s.y + 8), 255);
        EXPECT_EQ(face.alpha(s.x + 32, s.y + 8), 255);
        EXPECT_EQ(face.alpha(s.x + 16, s.y - 1), 255);
        EXPECT_EQ(face.alpha(s.x + 16, s.y + 16), 255);
    }
    // Only the sockets are holes inside the head.
    EXPECT_EQ(face.alpha(76, 40), 255);
    EXPECT_EQ(face.alpha(66, 113), 255) << "the nose, where copper coins start";
    // Brows, mouth and shine lie on the face where the game puts them.
    struct Part {
        const char* file;
        int x, y;
    };
    for (const Part part : {Part{"ruduz-eyebrows.png", 23, 73}, Part{"ruduz-mouth.png", 43, 139},
                            Part{"ruduz-shine.png", 28, 12}}) {
        SCOPED_TRACE(part.file);
        const Picture p = load(part.file);
        ASSERT_GT(p.w, 0);
        const int cell_h = std::string(part.file) == "ruduz-eyebrows.png"
                               ? 19
                               : (std::string(part.file) == "ruduz-mouth.png" ? 30 : 29);
        int off_face = 0;
        for (int y = 0; y < p.h; ++y) {
            for (int x = 0; x < p.w; ++x) {
                if (p.alpha(x, y) != 0 && face.alpha(part.x + x, part.y + y % cell_h) != 255) {
                    ++off_face;
                }
            }
        }
        EXPECT_EQ(off_face, 0);
    }
}

TEST(Content, WallTilesJoinTheirNeighbours) {
    const Picture tiles = load("maze_tiles.png");
    ASSERT_EQ(tiles.w, 128);
    auto ink_on_edge = [&](int sprite, int side) {
        const int x0 = (sprite % 8) * 16;
        const int y0 = (sprite / 8) * 16;
        int dark = 0;
        for (int k = 2; k < 8; ++k) {  // the top face, away from corners and the brick front
            const int x = side == 0 ? x0 : (side == 1 ? x0 + 15 : x0 + k * 2);
            const int y = side == 2 ? y0 : y0 + k;
            dark += tiles.luminance(x, y) < 30 ? 1 : 0;
        }
        return dark;
    };
    // Sides: 0 west, 1 east, 2 north, with mask bits 1, 2 and 4.
    for (int mask = 0; mask < 16; ++mask) {
        for (int side = 0; side < 3; ++side) {
            SCOPED_TRACE("mask " + std::to_string(mask) + " side " + std::to_string(side));
            const bool joined = (mask >> side) & 1;
            if (joined) {
                EXPECT_EQ(ink_on_edge(16 + mask, side), 0) << "a joined side must not be outlined";
            } else {
                EXPECT_GE(ink_on_edge(16 + mask, side), 5) << "an open side must be outlined";
            }
        }
    }
    // The two elevator halves and the two entrance halves differ from each other.
    EXPECT_NE(tiles.at(2 * 16 + 1, 8), tiles.at(1 * 16 + 1, 8));
    EXPECT_NE(tiles.at(6 * 16 % 128 + 1, 8), tiles.at(5 * 16 % 128 + 1, 8));
}

TEST(Content, EverySampleLoadsAndIsSane) {
    testing_support::SdlSession session(SDL_INIT_AUDIO);
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    struct Length {
        const char* file;
        double min_s;
        double max_s;
    };
    // The alarm must fit into one 1024-frame mixer buffer (see the mixing test below).
    const Length lengths[] = {{"simon1.wav", 0.3, 0.6},
                              {"simon4.wav", 0.3, 0.6},
                              {"alert.wav", 0.02, 1023 / 22050.0},
                              {"rocket.wav", 1.6, 2.6},
                              {"buzzer.wav", 0.2, 1.0},
                              {"simon-loss.wav", 0.5, 2.0},
                              {"simon-winner.wav", 0.5, 2.0}};
    for (const char* file : kSamples) {
        SCOPED_TRACE(file);
        Mix_Chunk* chunk = Mix_LoadWAV(content_path(file).c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        EXPECT_GT(chunk->alen, 0u);
        Mix_FreeChunk(chunk);
        const auto samples = read_wav(file);
        ASSERT_FALSE(samples.empty());
        const double seconds = samples.size() / 22050.0;
        EXPECT_GT(seconds, 0.02);
        EXPECT_LT(seconds, 3.0);
        for (const auto& length : lengths) {
            if (std::string(length.file) == file) {
                EXPECT_GE(seconds, length.min_s);
                EXPECT_LE(seconds, length.max_s);
            }
        }
    }
    Mix_CloseAudio();
}

namespace {

double decibels(double fraction_of_full_scale) {
    return 20.0 * std::log10(std::max(fraction_of_full_scale, 1e-9));
}

// The loudness every sample is made to, as RMS over its whole file in dBFS, and the deliberate
// exceptions: the rocket closes the game and is its loudest sound; the alarm is started in every
// frame while a buster sees the player and the mixer stacks two or three copies of it, so one copy
// alone is quiet and its peak leaves room for six copies.
struct LoudnessBand {
    double min_db;
    double max_db;
};
constexpr LoudnessBand kCommonBand{-16.0, -12.0};
constexpr LoudnessBand kRocketBand{-12.0, -8.0};
constexpr LoudnessBand kAlarmBand{-30.0, -20.0};
constexpr int kAlarmCopies = 6;
const double kCeiling = std::pow(10.0, -1.0 / 20.0);  // -1 dBFS

LoudnessBand band_of(const std::string& file) {
    if (file == "rocket.wav") {
        return kRocketBand;
    }
    if (file == "alert.wav") {
        return kAlarmBand;
    }
    return kCommonBand;
}

}  // namespace

TEST(Content, EverySampleHasTheAgreedLevelNoOffsetHeadroomAndSilentEnds) {
    double loudest_other = -100.0;
    double rocket = -100.0;
    for (const char* file : kSamples) {
        SCOPED_TRACE(file);
        const auto samples = read_wav(file);
        ASSERT_GT(samples.size(), 100u);
        double sum = 0;
        double energy = 0;
        double peak = 0;
        for (std::int16_t s : samples) {
            const double v = s / 32768.0;
            sum += v;
            energy += v * v;
            peak = std::max(peak, std::abs(v));
        }
        const double rms_db = decibels(std::sqrt(energy / samples.size()));
        const LoudnessBand band = band_of(file);
        EXPECT_GE(rms_db, band.min_db);
        EXPECT_LE(rms_db, band.max_db);
        EXPECT_LT(std::abs(sum / samples.size()), 0.01) << "DC offset";
        EXPECT_LT(peak, kCeiling) << "peak " << decibels(peak) << " dBFS";
        if (std::string(file) == "alert.wav") {
            EXPECT_LT(kAlarmCopies * peak, kCeiling) << "six stacked copies must not pass -1 dBFS";
        }
        // The first and last 2 ms stay below -60 dBFS: no click, and nothing cut off.
        const size_t edge = 44;
        int start = 0;
        int end = 0;
        for (size_t i = 0; i < edge; ++i) {
            start = std::max(start, std::abs(static_cast<int>(samples[i])));
            end = std::max(end, std::abs(static_cast<int>(samples[samples.size() - 1 - i])));
        }
        EXPECT_LE(start, 32) << "loudest of the first 2 ms";
        EXPECT_LE(end, 32) << "loudest of the last 2 ms";
        if (std::string(file) == "rocket.wav") {
            rocket = rms_db;
        } else {
            loudest_other = std::max(loudest_other, rms_db);
        }
    }
    EXPECT_GT(rocket, loudest_other) << "the finale is the loudest sample";
}

namespace {

// Plays the alarm as the warehouse does at 16 ms a frame, and watches what the mixer hands to the
// sound card. Frame time is counted on the mixer's own clock, not the wall clock: the post-mix hook
// runs on the audio thread after each 1024-frame buffer is mixed, and there it starts the alarm for
// every frame that fell within that buffer, just as a frame loop would between two buffers. So the
// result does not depend on how busy the machine is.
struct AlarmRun {
    static constexpr int kFrames = 120;
    static constexpr double kFrameMs = 16.0;

    Audio* audio = nullptr;
    std::mutex lock;
    long mixed = 0;  // sample frames mixed so far
    int started = 0;
    bool done = false;
    int buffers = 0;
    int most_busy = 0;
    long values = 0;
    double energy = 0;
    int peak = 0;
    long clipped = 0;
};

void mix_alarm_run(void* data, Uint8* stream, int bytes) {
    auto* run = static_cast<AlarmRun*>(data);
    std::lock_guard<std::mutex> guard(run->lock);
    if (run->done) {
        return;
    }
    const auto* values = reinterpret_cast<const std::int16_t*>(stream);
    const int count = bytes / 2;
    for (int i = 0; i < count; ++i) {
        const int v = std::abs(static_cast<int>(values[i]));
        run->peak = std::max(run->peak, v);
        run->clipped += v >= 32767 ? 1 : 0;
        run->energy += static_cast<double>(v) * v;
    }
    ++run->buffers;
    run->values += count;
    run->mixed += count / 2;  // stereo
    const double mixed_ms = run->mixed * 1000.0 / 22050.0;
    while (run->started < AlarmRun::kFrames && run->started * AlarmRun::kFrameMs < mixed_ms) {
        run->audio->play_sample("alert.wav");
        ++run->started;
    }
    const int busy = Mix_Playing(-1);
    run->most_busy = std::max(run->most_busy, busy);
    run->done = run->started == AlarmRun::kFrames && busy == 0;
}

// Makes a folder the working folder for a scope, as the game runs beside its content/.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) : previous(fs::current_path()) {
        fs::current_path(folder);
    }
    ~WorkingFolder() { fs::current_path(previous); }

private:
    fs::path previous;
};

}  // namespace

// A buster that sees the player starts the alarm in every frame. Two seconds of that at 16 ms a
// frame, through the game's Audio and SDL_mixer with the game's settings, must ring without one
// clipped sample and leave two of the mixer's eight channels for the other sounds.
TEST(Content, AlarmStartedInEveryFrameRingsCleanlyAndLeavesChannelsFree) {
    testing_support::SdlSession session(SDL_INIT_AUDIO);
    WorkingFolder beside_content(binary_dir());
    AlarmRun run;
    Audio audio(Audio::Config{});
    run.audio = &audio;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1) << Mix_GetError();
    ASSERT_EQ(frequency, 22050);
    ASSERT_EQ(format, AUDIO_S16LSB);
    ASSERT_EQ(channels, 2);
    ASSERT_EQ(Mix_AllocateChannels(-1), 8);
    ASSERT_NE(audio.load_chunk("alert.wav"), nullptr);
    Mix_SetPostMix(mix_alarm_run, &run);
    for (int wait = 0; wait < 3000; ++wait) {
        {
            std::lock_guard<std::mutex> guard(run.lock);
            if (run.done) {
                break;
            }
        }
        SDL_Delay(10);
    }
    Mix_SetPostMix(nullptr, nullptr);

    std::lock_guard<std::mutex> guard(run.lock);
    ASSERT_TRUE(run.done) << "the mixer stopped after " << run.buffers << " buffers";
    const double peak_db = decibels(run.peak / 32768.0);
    const double rms_db = decibels(std::sqrt(run.energy / std::max(1L, run.values)) / 32768.0);
    std::printf(
        "alarm through the mixer: %d buffers, peak %.1f dBFS, RMS %.1f dBFS, %ld clipped, "
        "at most %d of 8 channels busy\n",
        run.buffers, peak_db, rms_db, run.clipped, run.most_busy);
    EXPECT_EQ(run.clipped, 0);
    EXPECT_LT(run.peak / 32768.0, kCeiling);
    EXPECT_LE(run.most_busy, 6) << "two channels must stay free";
    // Clearly heard: within a few dB of the other samples.
    EXPECT_GT(rms_db, -20.0);
    EXPECT_GT(peak_db, -12.0);
}

TEST(Content, TheFourPadTonesRiseInPitch) {
    // Counting zero crossings over the first 0.2 s estimates each tone's pitch.
    double previous = 0;
    for (int pad = 1; pad <= 4; ++pad) {
        SCOPED_TRACE(pad);
        const auto samples = read_wav("simon" + std::to_string(pad) + ".wav");
        ASSERT_GT(samples.size(), 4410u);
        int crossings = 0;
        for (size_t i = 1; i < 4410; ++i) {
            crossings += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
        }
        const double pitch = crossings / 2.0 / 0.2;
        EXPECT_GT(pitch, previous * 1.1)
            << "each pad must sound clearly higher than the one before";
        EXPECT_GT(pitch, 200.0);
        EXPECT_LT(pitch, 1200.0);
        previous = pitch;
    }
}

// An opaque picture stored with an alpha channel costs the game time twice: more bytes to
// decode at start-up and a blended texture in every frame.
TEST(Content, OpaquePicturesAreStoredWithoutAnAlphaChannel) {
    for (const ImageSize& image : kImages) {
        SCOPED_TRACE(image.file);
        const std::string bytes = read_bytes(content_path(image.file));
        ASSERT_GT(bytes.size(), 26u);
        ASSERT_EQ(bytes.substr(12, 4), "IHDR");
        const int colour_type = static_cast<unsigned char>(bytes[25]);
        const Picture p = load(image.file);
        const bool opaque = std::all_of(p.px.begin(), p.px.end(),
                                        [](std::uint32_t c) { return (c & 0xff) == 0xff; });
        EXPECT_EQ(colour_type, opaque ? 2 : 6) << "2: RGB, 6: RGB with alpha";
    }
}

// The window's icon is read at start-up from an uncompressed copy of the 64-pixel icon.
TEST(Content, TheWindowIconIsTheSmallIconUncompressed) {
    std::ifstream file(content_path("icon-64.bmp"), std::ios::binary);
    std::string head(2, '\0');
    file.read(head.data(), 2);
    EXPECT_EQ(head, "BM");
    const Picture bmp = load("icon-64.bmp");
    const Picture png = load("icon-64.png");
    ASSERT_EQ(bmp.w, 64);
    ASSERT_EQ(bmp.h, 64);
    EXPECT_EQ(bmp.px, png.px);
    EXPECT_GT(bmp.clear_share(0, 0, 64, 64), 0.0) << "the rounded corners are clear";
}

TEST(Content, ToolsPrintTheirUsageOnHelpAndRefuseUnknownOptions) {
#if defined(_WIN32) || defined(TARVICK_CROSS_BUILD)
    GTEST_SKIP() << "the content generator and the tools run on the build machine; a cross "
                    "build (Windows, arm64) takes its content from there";
#endif
    struct Case {
        const char* tool;
        const char* argument;
        int status;
    };
    const Case cases[] = {
        {"content_gen", "--help", 0}, {"content_gen", "-h", 0},      {"content_gen", "--bogus", 2},
        {"screenshots", "--help", 0}, {"screenshots", "--bogus", 2},
    };
    const fs::path base =
        fs::temp_directory_path() / ("tarvick-usage-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
    // The content generator is part of every build; a developer tool may be left out of one,
    // and then its cases are reported as skipped.
    std::string not_built;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.argument);
        const fs::path tool = fs::path(binary_dir()) / "tools" / c.tool;
        if (!fs::exists(tool)) {
            EXPECT_STRNE(c.tool, "content_gen") << tool << " is missing";
            not_built += std::string(" ") + c.tool + " " + c.argument;
            continue;
        }
        const std::string command = "cd " + base.string() + " && " + fs::absolute(tool).string() +
                                    " " + c.argument + " >/dev/null 2>&1";
        const int result = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(result));
        EXPECT_EQ(WEXITSTATUS(result), c.status);
        // Nothing is written: the option is not taken for an output folder.
        EXPECT_TRUE(fs::is_empty(base));
    }
    fs::remove_all(base);
    if (!not_built.empty()) {
        GTEST_SKIP() << "not built, so not checked:" << not_built;
    }
}

TEST(Content, GeneratingTwiceGivesTheSameBytesAsTheBuild) {
#if defined(_WIN32) || defined(TARVICK_CROSS_BUILD)
    GTEST_SKIP() << "the content generator and the tools run on the build machine; a cross "
                    "build (Windows, arm64) takes its content from there";
#endif
    const fs::path tool = fs::path(binary_dir()) / "tools" / "content_gen";
    ASSERT_TRUE(fs::exists(tool)) << tool;
    const fs::path base =
        fs::temp_directory_path() / ("tarvick-content-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
    const fs::path first = base / "first";
    const fs::path second = base / "second";
    ASSERT_EQ(std::system((tool.string() + " " + first.string()).c_str()), 0);
    ASSERT_EQ(std::system((tool.string() + " " + second.string()).c_str()), 0);
    std::map<std::string, std::string> built;
    for (const auto& entry : fs::directory_iterator(fs::path(binary_dir()) / "content")) {
        built[entry.path().filename().string()] = read_bytes(entry.path());
    }
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(first)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::string bytes = read_bytes(entry.path());
        EXPECT_EQ(bytes, read_bytes(second / name));
        EXPECT_EQ(bytes, built[name]) << "content/ is not what the generator makes now";
        ++files;
    }
    // The pictures, the samples and the uncompressed window icon.
    EXPECT_EQ(files, std::size(kImages) + std::size(kSamples) + 1);
    fs::remove_all(base);
}
