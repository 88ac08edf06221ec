#include "synth/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "synth/noise.h"

namespace sound {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// A mono buffer of floating-point samples, mixed additively and rendered to 16 bits at the end.
struct Buffer {
    std::vector<double> s;
    explicit Buffer(double seconds) : s(static_cast<size_t>(seconds * kRate), 0.0) {}
    size_t size() const { return s.size(); }
};

size_t at(double seconds) {
    return static_cast<size_t>(std::max(0.0, seconds) * kRate);
}

// Piecewise envelope: attack to 1, exponential decay with the given time constant.
double pluck(double t, double attack, double decay) {
    if (t < 0) {
        return 0;
    }
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-(t - attack) / decay);
}

// Attack, hold at 1, release to 0 over the last `release` seconds of `length`.
double gate(double t, double length, double attack, double release) {
    if (t < 0 || t > length) {
        return 0;
    }
    double g = 1.0;
    if (t < attack) {
        g = t / attack;
    }
    if (t > length - release) {
        g = std::min(g, (length - t) / release);
    }
    return g;
}

// A pulse wave shifted so that it averages zero: a lopsided pulse would otherwise carry a DC
// offset that thumps when the sample starts and stops and wastes headroom.
double square(double phase, double duty = 0.5) {
    return (std::fmod(phase, 1.0) < duty ? 1.0 : -1.0) - (2.0 * duty - 1.0);
}

double saw(double phase) {
    return 2.0 * std::fmod(phase, 1.0) - 1.0;
}

double triangle(double phase) {
    const double p = std::fmod(phase, 1.0);
    return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
}

// A second-order filter after the well-known "audio EQ cookbook" formulas.
class Biquad {
public:
    static Biquad lowpass(double freq, double q) { return make(freq, q, 0); }
    static Biquad bandpass(double freq, double q) { return make(freq, q, 1); }
    static Biquad highpass(double freq, double q) { return make(freq, q, 2); }

    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    // Moves the corner frequency without clearing the filter's memory (for sweeps).
    void retune(double freq, double q, int kind) {
        const Biquad other = make(freq, q, kind);
        b0 = other.b0;
        b1 = other.b1;
        b2 = other.b2;
        a1 = other.a1;
        a2 = other.a2;
    }

private:
    static Biquad make(double freq, double q, int kind) {
        Biquad f;
        const double w = kTwoPi * std::min(freq, kRate * 0.45) / kRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double cw = std::cos(w);
        const double a0 = 1.0 + alpha;
        if (kind == 0) {
            f.b0 = (1.0 - cw) / 2.0 / a0;
            f.b1 = (1.0 - cw) / a0;
            f.b2 = f.b0;
        } else if (kind == 1) {
            f.b0 = alpha / a0;
            f.b1 = 0;
            f.b2 = -alpha / a0;
        } else {
            f.b0 = (1.0 + cw) / 2.0 / a0;
            f.b1 = -(1.0 + cw) / a0;
            f.b2 = f.b0;
        }
        f.a1 = -2.0 * cw / a0;
        f.a2 = (1.0 - alpha) / a0;
        return f;
    }

    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

double note(int semitones_from_a4) {
    return 440.0 * std::pow(2.0, semitones_from_a4 / 12.0);
}

// A soft bell-like tone: a sine with a little of its octave and twelfth, plucked.
void bell(Buffer& b, double start, double length, double freq, double amp, double decay) {
    double phase = 0;
    for (size_t i = at(start); i < std::min(b.size(), at(start + length)); ++i) {
        const double t = (i - at(start)) / static_cast<double>(kRate);
        phase += freq / kRate;
        const double v = std::sin(kTwoPi * phase) +
                         0.25 * std::sin(2.0 * kTwoPi * phase) * std::exp(-t / 0.08) +
                         0.12 * std::sin(3.0 * kTwoPi * phase) * std::exp(-t / 0.05);
        b.s[i] += amp * v * pluck(t, 0.006, decay) * gate(t, length, 0.001, 0.03);
    }
}

// A brassy tone: a sawtooth through a low-pass filter that opens with the attack.
void brass(Buffer& b, double start, double length, double freq, double amp, double vibrato = 0) {
    Biquad filter = Biquad::lowpass(800, 0.9);
    double phase = 0;
    double phase2 = 0;
    for (size_t i = at(start); i < std::min(b.size(), at(start + length)); ++i) {
        const double t = (i - at(start)) / static_cast<double>(kRate);
        const double f = freq * (1.0 + vibrato * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t * 4));
        phase += f / kRate;
        phase2 += f * 1.004 / kRate;
        filter.retune(700 + 2600 * std::min(1.0, t / 0.05) * std::exp(-t / 0.6), 0.9, 0);
        const double v = filter.run(0.5 * saw(phase) + 0.5 * saw(phase2));
        b.s[i] += amp * v * gate(t, length, 0.012, 0.06);
    }
}

// A chiptune pulse note.
void pulse(Buffer& b, double start, double length, double freq, double amp, double duty,
           double decay = 10.0) {
    double phase = 0;
    Biquad soften = Biquad::lowpass(6000, 0.7);
    for (size_t i = at(start); i < std::min(b.size(), at(start + length)); ++i) {
        const double t = (i - at(start)) / static_cast<double>(kRate);
        phase += freq / kRate;
        b.s[i] += amp * soften.run(square(phase, duty)) * pluck(t, 0.003, decay) *
                  gate(t, length, 0.002, 0.015);
    }
}

// A voiced syllable made additively: harmonics of a gliding pitch weighted by vowel formants.
void voice(Buffer& b, double start, double length, double f0_start, double f0_end,
           const std::vector<std::pair<double, double>>& formants, double amp, double breath,
           Noise& noise) {
    std::vector<double> phases(60, 0.0);
    Biquad breath_filter = Biquad::bandpass(formants.empty() ? 1000 : formants[0].first * 1.6, 1.2);
    for (size_t i = at(start); i < std::min(b.size(), at(start + length)); ++i) {
        const double t = (i - at(start)) / static_cast<double>(kRate);
        const double u = t / length;
        const double f0 = f0_start * std::pow(f0_end / f0_start, u);
        double v = 0;
        for (size_t k = 1; k < phases.size(); ++k) {
            const double fk = f0 * static_cast<double>(k);
            if (fk > 5000) {
                break;
            }
            phases[k] += fk / kRate;
            double weight = 0;
            for (const auto& formant : formants) {
                const double d = (fk - formant.first) / 130.0;
                weight += formant.second * std::exp(-d * d);
            }
            // A glottal source falls off with frequency.
            weight += 0.3 / static_cast<double>(k);
            v += weight * std::sin(kTwoPi * phases[k]);
        }
        const double env = gate(t, length, 0.02, length * 0.45);
        const double aspiration = breath_filter.run(noise.signed_unit()) * breath;
        b.s[i] += amp * env * (v * 0.25 + aspiration);
    }
}

// Soft saturation, relative to the buffer's own peak: rounds off the few highest peaks of a noisy
// or lopsided sound, so that it reaches the common loudness without passing the ceiling.
void saturate(Buffer& b, double drive) {
    double loudest = 1e-9;
    for (double v : b.s) {
        loudest = std::max(loudest, std::abs(v));
    }
    for (double& v : b.s) {
        v = std::tanh(drive * v / loudest);
    }
}

// Every sample is brought to this loudness, the RMS over its whole file in dB below full scale.
// Two exceptions are deliberate: the rocket, the finale, is the loudest (kFinaleDb), and the alarm
// is quieter alone because the game stacks it (alert()). `content_gen --loudness` shows the table.
constexpr double kLoudnessDb = -14.0;
// No sample peaks above this, so none clips on its own and each leaves some headroom.
constexpr double kCeilingDb = -1.2;
// Digital silence before the fade-in and after the fade-out of every sample.
constexpr double kQuiet = 0.003;

double from_db(double db) {
    return std::pow(10.0, db / 20.0);
}

// Renders to 16 bits: the DC offset removed, short fades so neither end clicks, a little silence
// at both ends, and scaled to the loudness `rms_db` unless that would lift the peak above
// `peak_db` (a sample whose peaks stand far above its average then comes out quieter).
Samples render(const Buffer& b, double rms_db = kLoudnessDb, double peak_db = kCeilingDb,
               double fade_seconds = 0.006) {
    // A one-pole high-pass at about 10 Hz follows any offset, then the small rest of the mean goes.
    std::vector<double> v(b.s.size());
    const double pole = 1.0 - kTwoPi * 10.0 / kRate;
    double x1 = 0;
    double y1 = 0;
    double sum = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        y1 = b.s[i] - x1 + pole * y1;
        x1 = b.s[i];
        v[i] = y1;
        sum += y1;
    }
    const double mean = v.empty() ? 0.0 : sum / static_cast<double>(v.size());
    const size_t fade = at(fade_seconds);
    const size_t quiet = at(kQuiet);
    double energy = 0;
    double loudest = 1e-9;
    for (size_t i = 0; i < v.size(); ++i) {
        double g = 1.0;
        if (i < fade) {
            g *= static_cast<double>(i) / static_cast<double>(fade);
        }
        if (v.size() - 1 - i < fade) {
            g *= static_cast<double>(v.size() - 1 - i) / static_cast<double>(fade);
        }
        v[i] = (v[i] - mean) * g;
        energy += v[i] * v[i];
        loudest = std::max(loudest, std::abs(v[i]));
    }
    const double rms = std::sqrt(energy / static_cast<double>(v.size() + 2 * quiet)) + 1e-12;
    const double gain = std::min(from_db(rms_db) / rms, from_db(peak_db) / loudest);
    Samples out(quiet, 0);
    for (double x : v) {
        out.push_back(
            static_cast<std::int16_t>(std::lround(std::clamp(x * gain, -1.0, 1.0) * 32767.0)));
    }
    out.insert(out.end(), quiet, 0);
    return out;
}

Samples simon(int pad) {
    // The four pads play G4, C5, E5 and G5: the notes of one C major chord.
    static const int kSemitones[4] = {-2, 3, 7, 10};
    Buffer b(0.42);
    const double f = note(kSemitones[pad]);
    bell(b, 0.0, 0.42, f, 1.0, 0.16);
    bell(b, 0.0, 0.42, f * 2.0, 0.18, 0.06);
    return render(b);
}

Samples buzzer() {
    Buffer b(0.5);
    Noise noise(0x51f3u);
    Biquad filter = Biquad::lowpass(1400, 0.8);
    double p1 = 0, p2 = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = i / static_cast<double>(kRate);
        p1 += 73.0 / kRate;
        p2 += 77.5 / kRate;
        double v = 0.6 * square(p1, 0.3) + 0.5 * saw(p2) + 0.15 * noise.signed_unit();
        v = std::tanh(2.5 * v);
        b.s[i] = filter.run(v) * gate(t, 0.5, 0.005, 0.05);
    }
    return render(b);
}

Samples simon_loss() {
    Buffer b(1.5);
    const int phrase[4] = {-2, -5, -9, -14};  // G4, E4, C4, G3: the chord falling away
    for (int k = 0; k < 4; ++k) {
        const double length = k == 3 ? 0.7 : 0.22;
        brass(b, k * 0.25, length, note(phrase[k]), 0.8, k == 3 ? 0.012 : 0.0);
    }
    // The last note sags a semitone as it dies away.
    Buffer sag(1.5);
    double phase = 0;
    for (size_t i = at(0.75); i < sag.size(); ++i) {
        const double t = (i - at(0.75)) / static_cast<double>(kRate);
        phase += note(-14) * (1.0 - 0.06 * std::min(1.0, t / 0.6)) / kRate;
        sag.s[i] = 0.25 * triangle(phase) * gate(t, 0.72, 0.01, 0.3);
    }
    for (size_t i = 0; i < b.size(); ++i) {
        b.s[i] += sag.s[i];
    }
    return render(b);
}

Samples simon_winner() {
    Buffer b(1.3);
    // Da-da-da daaa: C5 C5 C5 then a held C major chord topped by C6.
    const double t0 = 0.0;
    brass(b, t0, 0.11, note(3), 0.7);
    brass(b, t0 + 0.13, 0.11, note(3), 0.7);
    brass(b, t0 + 0.26, 0.11, note(3), 0.7);
    brass(b, t0 + 0.39, 0.13, note(7), 0.7);
    brass(b, t0 + 0.54, 0.75, note(15), 0.7, 0.01);
    brass(b, t0 + 0.54, 0.75, note(10), 0.45, 0.01);
    brass(b, t0 + 0.54, 0.75, note(7), 0.4, 0.01);
    brass(b, t0 + 0.54, 0.75, note(3), 0.4, 0.01);
    return render(b);
}

Samples join() {
    Buffer b(0.62);
    const int steps[6] = {3, 7, 10, 15, 19, 22};  // C5 E5 G5 C6 E6 G6
    for (int k = 0; k < 6; ++k) {
        const double start = k * 0.055;
        pulse(b, start, k == 5 ? 0.3 : 0.12, note(steps[k]), 0.45, 0.25, 0.12);
        bell(b, start, 0.3, note(steps[k]) * 2.0, 0.12, 0.08);
    }
    return render(b);
}

// The warehouse starts the alarm again in every frame while a buster sees the player, so the
// sample is one strike of an alarm bell, and being seen sounds like the bell ringing. The mixer
// starts every sample at the beginning of its next 1024-frame buffer (46 ms at 22050 Hz): the two
// or three strikes of one buffer's frames sound together, in step, and the whole sample, silence
// included, ends within that buffer and frees its channels there. The copies add up, so the peak
// leaves room for six of them below the ceiling (two busters in sight at 60 frames a second);
// alone it is therefore about 10 dB quieter than the other samples, and as heard, stacked two or
// three deep, close to them.
constexpr int kAlarmCopies = 6;
constexpr double kAlarmLength = 0.038;  // with the silence at both ends: 969 of 1024 frames

Samples alert() {
    Buffer b(kAlarmLength);
    Noise noise(0xa1e7u);
    Biquad clapper = Biquad::bandpass(3200, 1.5);
    // The partials of a small struck dome: a bright fundamental that rings through the strike and
    // three inharmonic overtones that die away faster.
    const double base = 1150.0;
    const double ratios[4] = {1.0, 2.76, 4.2, 5.4};
    const double amps[4] = {1.0, 0.4, 0.2, 0.1};
    const double decays[4] = {0.3, 0.07, 0.03, 0.015};
    double phases[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = i / static_cast<double>(kRate);
        double v = 0;
        for (int k = 0; k < 4; ++k) {
            phases[k] += base * ratios[k] / kRate;
            v += amps[k] * std::sin(kTwoPi * phases[k]) * pluck(t, 0.0005, decays[k]);
        }
        // The clapper's knock: a millisecond of bright noise.
        v += 0.6 * clapper.run(noise.signed_unit()) * gate(t, 0.002, 0.0002, 0.001);
        b.s[i] = v * gate(t, kAlarmLength, 0.0, 0.006);
    }
    // The strike keeps its edge: the silence before it is enough to keep it from clicking.
    return render(b, kLoudnessDb, kCeilingDb - 20.0 * std::log10(kAlarmCopies), 0.0005);
}

Samples oof() {
    Buffer b(0.42);
    Noise noise(0x00f1u);
    // "Oof": a short rounded vowel (low formants) that drops in pitch, with a breathy start.
    voice(b, 0.0, 0.34, 175.0, 105.0, {{330.0, 1.0}, {760.0, 0.5}, {2400.0, 0.08}}, 1.0, 0.35,
          noise);
    Biquad f_sound = Biquad::bandpass(1400, 0.8);
    for (size_t i = at(0.26); i < at(0.40); ++i) {
        const double t = (i - at(0.26)) / static_cast<double>(kRate);
        b.s[i] += 0.25 * f_sound.run(noise.signed_unit()) * gate(t, 0.14, 0.02, 0.08);
    }
    return render(b);
}

Samples nose() {
    Buffer b(0.45);
    Noise noise(0x5407u);
    Biquad band = Biquad::bandpass(500, 1.3);
    Biquad low = Biquad::lowpass(1800, 0.7);
    double flutter = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = i / static_cast<double>(kRate);
        // The soft palate rattles at about 35 Hz, which makes a snort of plain breath noise.
        flutter += (32.0 + 10.0 * t) / kRate;
        const double rattle = 0.35 + 0.65 * std::pow(0.5 + 0.5 * std::sin(kTwoPi * flutter), 2.0);
        band.retune(380 + 500 * t, 1.3, 1);
        const double v = band.run(noise.signed_unit()) * 2.0 + 0.3 * low.run(noise.signed_unit());
        const double env = t < 0.03 ? t / 0.03 : std::exp(-(t - 0.03) / 0.16);
        b.s[i] = v * rattle * env;
    }
    saturate(b, 2.2);
    return render(b);
}

Samples coin() {
    Buffer b(0.7);
    Noise noise(0xc011u);
    // A bright two-note chime, then a few coins clinking against each other.
    pulse(b, 0.0, 0.08, note(14), 0.35, 0.5, 0.5);    // B5
    pulse(b, 0.07, 0.45, note(19), 0.35, 0.5, 0.15);  // E6
    const double clinks[5] = {0.12, 0.2, 0.26, 0.37, 0.45};
    for (double start : clinks) {
        const double base = 2600.0 + 900.0 * noise.unit();
        const double ratios[3] = {1.0, 1.52, 2.31};
        for (double r : ratios) {
            double phase = 0;
            for (size_t i = at(start); i < std::min(b.size(), at(start + 0.2)); ++i) {
                const double t = (i - at(start)) / static_cast<double>(kRate);
                phase += base * r / kRate;
                b.s[i] += 0.12 / r * std::sin(kTwoPi * phase) * pluck(t, 0.001, 0.035);
            }
        }
    }
    return render(b);
}

Samples laugh() {
    Buffer b(1.12);
    Noise noise(0x4a4au);
    // "HA! ha, ha, haaa": a mocking laugh. Each syllable starts on an aspirated h and glides down,
    // and each starts lower than the one before. The accented first is loud and high, the two
    // after it short and quick, the last drawn out and falling furthest; vowel, breath, length and
    // spacing differ from syllable to syllable.
    struct Syllable {
        double start;
        double h_length;
        double length;
        double f0_start;
        double f0_end;
        double amp;
        double breath;
        double f1;
        double f2;
    };
    const Syllable syllables[] = {
        {0.02, 0.05, 0.19, 310.0, 240.0, 1.0, 0.12, 820.0, 1300.0},
        {0.28, 0.035, 0.11, 255.0, 215.0, 0.7, 0.16, 760.0, 1220.0},
        {0.45, 0.03, 0.12, 228.0, 188.0, 0.78, 0.1, 800.0, 1380.0},
        {0.63, 0.045, 0.42, 205.0, 118.0, 0.9, 0.14, 730.0, 1120.0},
    };
    for (const Syllable& s : syllables) {
        Biquad h = Biquad::bandpass(s.f2, 0.8);
        for (size_t i = at(s.start); i < at(s.start + s.h_length); ++i) {
            const double t = (i - at(s.start)) / static_cast<double>(kRate);
            b.s[i] += 0.22 * s.amp * h.run(noise.signed_unit()) * gate(t, s.h_length, 0.01, 0.02);
        }
        voice(b, s.start + s.h_length * 0.7, s.length, s.f0_start, s.f0_end,
              {{s.f1, 1.0}, {s.f2, 0.7}, {2600.0, 0.15}}, s.amp, s.breath, noise);
    }
    return render(b);
}

Samples lasers() {
    Buffer b(0.55);
    // Two zaps, one for each eye: falling sweeps of a pulse ringing against a sine.
    for (int k = 0; k < 2; ++k) {
        const double start = k * 0.16;
        double phase = 0;
        double ring = 0;
        Biquad soften = Biquad::lowpass(7000, 0.7);
        for (size_t i = at(start); i < std::min(b.size(), at(start + 0.36)); ++i) {
            const double t = (i - at(start)) / static_cast<double>(kRate);
            const double f = 2400.0 * std::exp(-t * 9.0) + 160.0;
            phase += f / kRate;
            ring += f * 1.5 / kRate;
            const double v = square(phase, 0.3) * (0.6 + 0.4 * std::sin(kTwoPi * ring));
            b.s[i] += 0.5 * soften.run(v) * pluck(t, 0.002, 0.12);
        }
    }
    saturate(b, 1.8);
    return render(b);
}

// The rocket's lift-off closes the game and is meant to be its loudest sound, 4 dB above the rest.
constexpr double kFinaleDb = -10.0;

Samples rocket() {
    Buffer b(2.1);
    Noise noise(0x0c37u);
    Biquad roar = Biquad::lowpass(300, 0.9);
    Biquad hiss = Biquad::bandpass(2000, 0.7);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = i / static_cast<double>(kRate);
        const double u = t / 2.1;
        // Ignition swells for half a second; the engine's pitch climbs as the rocket rises.
        roar.retune(220 + 1300 * u * u, 1.1, 0);
        hiss.retune(1200 + 2600 * u, 0.8, 1);
        const double f = 38.0 + 90.0 * u * u;
        phase += f / kRate;
        const double rumble = 0.5 * saw(phase) * (0.8 + 0.2 * noise.signed_unit());
        const double n = noise.signed_unit();
        const double v =
            roar.run(n) * 2.2 + 0.25 * hiss.run(n) + 0.35 * roar.run(rumble) + 0.25 * rumble;
        const double env = std::min(1.0, t / 0.45) * (u > 0.8 ? (1.0 - u) / 0.2 : 1.0);
        b.s[i] = std::tanh(1.6 * v) * env;
    }
    return render(b, kFinaleDb);
}

void put_u32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        out.push_back(static_cast<unsigned char>((v >> (8 * k)) & 0xff));
    }
}

void put_u16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xff));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

}  // namespace

std::vector<std::pair<std::string, Samples>> make_all() {
    std::vector<std::pair<std::string, Samples>> all;
    for (int pad = 0; pad < 4; ++pad) {
        all.emplace_back("simon" + std::to_string(pad + 1) + ".wav", simon(pad));
    }
    all.emplace_back("buzzer.wav", buzzer());
    all.emplace_back("simon-loss.wav", simon_loss());
    all.emplace_back("simon-winner.wav", simon_winner());
    all.emplace_back("join.wav", join());
    all.emplace_back("alert.wav", alert());
    all.emplace_back("oof.wav", oof());
    all.emplace_back("nose.wav", nose());
    all.emplace_back("coin.wav", coin());
    all.emplace_back("laugh.wav", laugh());
    all.emplace_back("lasers.wav", lasers());
    all.emplace_back("rocket.wav", rocket());
    return all;
}

Level measure(const Samples& samples) {
    Level level;
    if (samples.empty()) {
        return level;
    }
    double sum = 0;
    double energy = 0;
    double peak = 0;
    for (std::int16_t s : samples) {
        const double v = s / 32768.0;
        sum += v;
        energy += v * v;
        peak = std::max(peak, std::abs(v));
    }
    const auto n = static_cast<double>(samples.size());
    level.rms_db = 20.0 * std::log10(std::max(std::sqrt(energy / n), 1e-6));
    level.peak_db = 20.0 * std::log10(std::max(peak, 1e-6));
    level.dc = sum / n;
    return level;
}

std::string loudness_table() {
    std::string table = "sample             RMS dBFS  peak dBFS       DC\n";
    char line[128];
    for (const auto& [name, samples] : make_all()) {
        const Level level = measure(samples);
        std::snprintf(line, sizeof line, "%-18s %8.1f %10.1f %+8.4f\n", name.c_str(), level.rms_db,
                      level.peak_db, level.dc);
        table += line;
    }
    return table;
}

bool write_wav(const std::string& path, const Samples& samples) {
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<unsigned char> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put_u32(out, 36 + data_bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_u32(out, 16);
    put_u16(out, 1);  // PCM
    put_u16(out, 1);  // mono
    put_u32(out, kRate);
    put_u32(out, kRate * 2);  // bytes per second
    put_u16(out, 2);          // bytes per frame
    put_u16(out, 16);         // bits per sample
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put_u32(out, data_bytes);
    for (std::int16_t v : samples) {
        put_u16(out, static_cast<std::uint16_t>(v));
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "Cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && ok;
}

bool write_all(const std::string& folder) {
    bool ok = true;
    for (const auto& [name, samples] : make_all()) {
        ok = write_wav(folder + "/" + name, samples) && ok;
    }
    return ok;
}

}  // namespace sound
