/*
 * Pins down the exact results of the random helpers, the seed reading with its error messages, and
 * the escaping of text for display. The draw tests run two engines from the same seed, one through
 * Util and one by hand, so a wrong value or a wrong number of consumed outputs makes them drift
 * apart. The seed tests replace the process-wide random source with a scripted one, which has to
 * be taken out again before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/util.h"
#include "tests/support.h"

using testing_support::CaptureStderr;

namespace {

// A random source that hands out fixed bytes and can fail at any of its three steps.
class ScriptedSource final : public Util::RandomSource {
public:
    bool acquire() override { return !fail_acquire; }
    bool generate(void* buffer, std::size_t length) override {
        if (fail_generate) {
            return false;
        }
        // next runs on across calls, so the first four bytes are 1 to 4 and the following four are
        // 5 to 8.
        for (std::size_t i = 0; i < length; ++i) {
            static_cast<unsigned char*>(buffer)[i] = static_cast<unsigned char>(next++);
        }
        return true;
    }
    bool release() override { return !fail_release; }

    bool fail_acquire = false;
    bool fail_generate = false;
    bool fail_release = false;
    int next = 1;
};

// Installs a source for one scope. It must be declared after the source it points to: locals are
// destroyed in reverse order, so the pointer is reset while the source still exists.
struct SourceGuard {
    explicit SourceGuard(Util::RandomSource* source) { Util::set_random_source(source); }
    ~SourceGuard() { Util::set_random_source(nullptr); }
};

}  // namespace

TEST(UniformDraw, PowerOfTwoRangesTakeTheTopBitsOfOneOutput) {
    std::mt19937 rng(5489);
    std::mt19937 reference(5489);
    // Scaling a 32-bit output by 4 and keeping the high half is the same as u >> 30. Power-of-two
    // ranges leave nothing to reject, so each draw takes exactly one output and the two engines
    // stay in step.
    for (int i = 0; i < 1000; ++i) {
        const auto u = static_cast<std::uint32_t>(reference());
        const auto v = static_cast<std::uint32_t>(reference());
        ASSERT_EQ(Util::uniform_int(rng, 0, 3), static_cast<int>(u >> 30));
        ASSERT_EQ(Util::uniform_int(rng, 1, 2), static_cast<int>(1 + (v >> 31)));
    }
}

TEST(UniformDraw, KnownValuesOfTheStandardEngine) {
    // The first outputs of MT19937 seeded with 5489 are 3499211612, 581869302, 3890346734.
    struct Case {
        int lo, hi, expected;
    };
    const Case cases[] = {
        {0, 9, 8},   // 3499211612 * 10 >> 32
        {1, 44, 6},  // 581869302 * 44 >> 32 = 5
        {-5, 5, 4},  // 3890346734 * 11 >> 32 = 9
    };
    std::mt19937 rng(5489);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hi);
        EXPECT_EQ(Util::uniform_int(rng, c.lo, c.hi), c.expected);
    }
}

TEST(UniformDraw, DegenerateAndFullRangesStillTakeOneOutput) {
    std::mt19937 rng(42);
    std::mt19937 reference(42);
    // A range of one value could be answered without drawing, but that would shift all later
    // draws. The last line of the test proves that both calls took one output each.
    EXPECT_EQ(Util::uniform_int(rng, 7, 7), 7);
    reference();
    const auto u = static_cast<std::uint32_t>(reference());
    EXPECT_EQ(Util::uniform_u32(rng, 0, 0xFFFFFFFFu), u);
    EXPECT_EQ(rng(), reference());
}

TEST(UniformDraw, RejectedOutputsAreSkipped) {
    // For a range of 3 * 2^30, an output is rejected when the low half of u * r is below 2^30.
    const std::uint32_t r = 3u << 30;
    std::mt19937 rng(7);
    std::mt19937 reference(7);
    // Since r is 3 * 2^30, the low half of u * r is 0 whenever u is a multiple of 4, so one output
    // in four is skipped. For u = 5 the product is 15 * 2^30, its low half is 3 * 2^30, and the
    // draw gives 3.
    for (int i = 0; i < 2000; ++i) {
        std::uint64_t m = 0;
        do {
            m = static_cast<std::uint64_t>(static_cast<std::uint32_t>(reference())) * r;
        } while (static_cast<std::uint32_t>(m) < (1u << 30));
        ASSERT_EQ(Util::uniform_u32(rng, 0, r - 1), static_cast<std::uint32_t>(m >> 32));
    }
}

TEST(UniformReal, MatchesTheCanonicalTwoOutputDraw) {
    std::mt19937 rng(99);
    std::mt19937 reference(99);
    for (int i = 0; i < 1000; ++i) {
        const double expected = std::generate_canonical<double, 53>(reference);
        ASSERT_EQ(Util::uniform_real(rng, 0.0, 1.0), expected);
    }
    const double v = Util::uniform_real(rng, 0.738, 1.232);
    EXPECT_GE(v, 0.738);
    EXPECT_LT(v, 1.232);
}

TEST(RandomSeed, ReadsFourBytesLittleEndian) {
    ScriptedSource source;
    SourceGuard guard(&source);
    EXPECT_EQ(Util::random_seed(), 0x04030201u);
    EXPECT_EQ(Util::random_seed(), 0x08070605u);
    unsigned char buffer[3] = {};
    EXPECT_EQ(Util::sysrandom(buffer, 3), 3u);
    EXPECT_EQ(buffer[2], 11);
}

TEST(RandomSeed, EachFailingStepPrintsItsMessageAndTheGameGoesOn) {
    struct Case {
        bool acquire, generate, release;
        const char* message;
    };
    const Case cases[] = {
        {true, false, false, "Unable to initialize windows crypto library\n"},
        {false, true, false, "Unable to generate random bytes\n"},
        {false, false, true, "Unable to release windows crypto library\n"},
    };
    // Both random_seed() and sysrandom() run into the failure, which is why the message is
    // expected twice and the byte count is 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ScriptedSource source;
        source.fail_acquire = c.acquire;
        source.fail_generate = c.generate;
        source.fail_release = c.release;
        SourceGuard guard(&source);
        CaptureStderr err;
        Util::random_seed();
        unsigned char buffer[8];
        EXPECT_EQ(Util::sysrandom(buffer, sizeof buffer), 0u);
        EXPECT_EQ(err.text(), std::string(c.message) + c.message);
    }
}

TEST(RandomSeed, SuccessiveSeedsFromTheSystemDiffer) {
    const std::uint32_t a = Util::random_seed();
    const std::uint32_t b = Util::random_seed();
    const std::uint32_t c = Util::random_seed();
    // Only three equal seeds in a row fail, so one chance repeat does not break the test.
    EXPECT_FALSE(a == b && b == c);
    unsigned char buffer[64] = {};
    EXPECT_EQ(Util::sysrandom(buffer, sizeof buffer), sizeof buffer);
}

TEST(CastHash, HashesByNumericValue) {
    enum class E { A = 3, B = 17 };
    EXPECT_EQ(Util::CastHash<E>()(E::B), 17u);
}

// What a terminal would act on is escaped, UTF-8 text stays, and long text is cut at a whole
// character or escape with "..." inside the width.
TEST(Printable, EscapesControlsAndCutsLongText) {
    struct Case {
        std::string text;
        std::size_t most;
        std::string shown;
    };
    const std::string a36(36, 'a');
    // A \x escape in a literal swallows all hex digits after it, so text such as "e" or "2J" has
    // to start a new literal. The entry with a NUL gives its length, 8, because the string would
    // otherwise end at the NUL. At width 40 a cut leaves 37 places for text: 36 letters and a
    // four-place escape fit exactly, but with one more letter the whole escape is dropped.
    const Case cases[] = {
        {"walk_up", 40, "walk_up"},
        {"", 40, ""},
        // The terminal's title and clear-screen sequences.
        {"\x1b]0;owned\x07\x1b[2J", 40, "\\x1b]0;owned\\x07\\x1b[2J"},
        {"two\nlines\r", 40, "two\\x0alines\\x0d"},
        {std::string("nul\0del\x7f", 8), 40, "nul\\x00del\\x7f"},
        {"back\\slash", 40, "back\\\\slash"},
        // UTF-8 stays; a C1 control (CSI, U+009B), a lone byte, an overlong form and a
        // surrogate do not.
        {"gr\xc3\xb6\xc3\x9f"
         "e \xe2\x86\x91 \xf0\x9f\x8e\xae",
         40,
         "gr\xc3\xb6\xc3\x9f"
         "e \xe2\x86\x91 \xf0\x9f\x8e\xae"},
        {"\xc2\x9b"
         "2J",
         40, "\\xc2\\x9b2J"},
        {"\xff\xc3", 40, "\\xff\\xc3"},
        {"\xe0\x80\xaf", 40, "\\xe0\\x80\\xaf"},
        {"\xed\xa0\x80", 40, "\\xed\\xa0\\x80"},
        // A 60 KB name, and the edges of the cut.
        {std::string(60000, 'n'), 40, std::string(37, 'n') + "..."},
        {std::string(40, 'n'), 40, std::string(40, 'n')},
        {std::string(41, 'n'), 40, std::string(37, 'n') + "..."},
        {a36 + "\x1b", 40, a36 + "\\x1b"},
        {a36 + "\x1b" + "b", 40, a36 + "..."},
        {std::string(80, '\0'), 10, "\\x00..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(Util::printable(c.text, c.most), c.shown);
    }
    // A UTF-8 character takes one place.
    std::string umlauts;
    for (int i = 0; i < 41; ++i) {
        umlauts += "\xc3\xb6";
    }
    // 80 bytes are 40 characters and fit the default width. 41 characters are cut to 37, which is
    // 74 bytes, plus the dots.
    EXPECT_EQ(Util::printable(umlauts.substr(0, 80)), umlauts.substr(0, 80));
    EXPECT_EQ(Util::printable(umlauts), umlauts.substr(0, 74) + "...");
}
