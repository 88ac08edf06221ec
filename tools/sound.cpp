/*
 * Synthesises the game's sound effects from plain waveforms, filters and noise, and stores them as
 * WAV files. Each effect adds its tones into a floating-point Buffer, shaped by envelopes over
 * time, and render then scales the whole to a chosen peak and converts it to 16 bits. Levels
 * inside one effect therefore matter only relative to each other. Oscillator phases are counted in
 * cycles, not radians, and filters carry memory from sample to sample, so samples must be made in
 * time order. make_all runs the effects and names them, and write_wav puts one of them on disk.
 */
#include "tools/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "tools/canvas.h"

namespace sound {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// A mono buffer of floating-point samples, mixed additively and rendered to 16 bits at the end.
struct Buffer {
    std::vector<double> s;
    // Starts silent; a length that is not a whole number of samples is cut down to one.
    explicit Buffer(double seconds) : s(static_cast<size_t>(seconds * kRate), 0.0) {}
    size_t size() const { return s.size(); }
};

// Turns a time into a sample index, rounding down. Negative times become 0, because converting a
// negative double to an unsigned type is undefined.
size_t at(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kRate); }

// Piecewise envelope: attack to 1, exponential decay with the given time constant.
double pluck(double t, double attack, double decay) {
    if (t < 0) {
        return 0;
    }
    if (t < attack) {
        return t / attack;
    }
    // One decay time after the attack the level is about 0.37. With an attack of 0.006 and a decay
    // of 0.16 that is at 0.166 seconds. It never quite reaches 0, so notes also use gate or rely
    // on the final fade.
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
        // Taking the smaller of the two ramps keeps the level free of jumps when a short note
        // starts its release before its attack is over.
        g = std::min(g, (length - t) / release);
    }
    return g;
}

// High for the first duty part of each cycle and low for the rest. Like the two waves below it
// needs a phase of 0 or more, since fmod keeps the sign of its argument.
double square(double phase, double duty = 0.5) { return std::fmod(phase, 1.0) < duty ? 1.0 : -1.0; }

double saw(double phase) { return 2.0 * std::fmod(phase, 1.0) - 1.0; }

// Runs from -1 at the start of the cycle through 0 at a quarter to 1 at the half, then back down.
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

    // Filters one sample using the last two inputs and outputs. Call it once per sample in order,
    // with a separate filter for each sound being shaped.
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value moves first; the other order would overwrite x1 before it was saved.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    // Moves the corner frequency without clearing the filter's memory (for sweeps).
    void retune(double freq, double q, int kind) {
        // Only the five coefficients are copied. Taking the whole new filter would set its memory
        // to zero and cause a click at each step of a sweep.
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
        // The frequency is held to 45 percent of the sample rate, below the half where the
        // formulas break down.
        const double w = kTwoPi * std::min(freq, kRate * 0.45) / kRate;
        // A larger q gives a smaller alpha and so a sharper peak at the corner. It must not be 0.
        const double alpha = std::sin(w) / (2.0 * q);
        const double cw = std::cos(w);
        // Every coefficient is divided by a0 here, which saves run a division for each sample.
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

    // The starting coefficients pass the input through unchanged.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Equal temperament: each semitone multiplies the frequency by the twelfth root of 2. 3 gives C5
// at about 523 Hz and -12 gives 220 Hz.
double note(int semitones_from_a4) { return 440.0 * std::pow(2.0, semitones_from_a4 / 12.0); }

// A soft bell-like tone: a sine with a little of its octave and twelfth, plucked.
void bell(Buffer& b, double start, double length, double freq, double amp, double decay) {
    double phase = 0;
    // The end is limited to the buffer, so a note that runs past it is cut off and does not write
    // outside.
    for (size_t i = at(start); i < std::min(b.size(), at(start + length)); ++i) {
        const double t = (i - at(start)) / static_cast<double>(kRate);
        phase += freq / kRate;
        // The two overtones fade much faster than a long note does, so it starts bright and ends
        // as a nearly pure sine.
        const double v = std::sin(kTwoPi * phase) + 0.25 * std::sin(2.0 * kTwoPi * phase) * std::exp(-t / 0.08) +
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
        // The vibrato swings 5.5 times a second and takes a quarter of a second to reach full
        // depth. A value of 0.012 bends the pitch by 1.2 percent each way.
        const double f = freq * (1.0 + vibrato * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t * 4));
        phase += f / kRate;
        // The second sawtooth is 0.4 percent sharp, so the two drift against each other and sound
        // fuller. At 440 Hz they beat about 1.8 times a second.
        phase2 += f * 1.004 / kRate;
        // The corner climbs from 700 Hz to about 3100 in the first 0.05 seconds, then sinks back
        // towards 700, so the tone gets duller as it is held. This also replaces the 800 Hz given
        // above before the first sample is filtered.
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
        // pluck gives the note its decay, and gate brings what is left to 0 at the end of its
        // length.
        b.s[i] += amp * soften.run(square(phase, duty)) * pluck(t, 0.003, decay) * gate(t, length, 0.002, 0.015);
    }
}

// A voiced syllable made additively: harmonics of a gliding pitch weighted by vowel formants.
void voice(Buffer& b, double start, double length, double f0_start, double f0_end,
           const std::vector<std::pair<double, double>>& formants, double amp, double breath,
           Noise& noise) {
    // Each harmonic keeps its own running phase so the wave stays smooth while the pitch glides.
    // Index 0 is unused, which leaves harmonics 1 to 59.
    std::vector<double> phases(60, 0.0);
    Biquad breath_filter = Biquad::bandpass(formants.empty() ? 1000 : formants[0].first * 1.6, 1.2);
    for (size_t i = at(start); i < std::min(b.size(), at(start + length)); ++i) {
        const double t = (i - at(start)) / static_cast<double>(kRate);
        const double u = t / length;
        // Glides by equal ratios, which the ear hears as an even slide. From 175 to 105 Hz the
        // halfway point is about 136, not 140. Both pitches must be above 0.
        const double f0 = f0_start * std::pow(f0_end / f0_start, u);
        double v = 0;
        for (size_t k = 1; k < phases.size(); ++k) {
            const double fk = f0 * static_cast<double>(k);
            // Harmonics rise with k, so the first one above 5000 Hz ends the loop. At 105 Hz that
            // leaves 47 of them.
            if (fk > 5000) {
                break;
            }
            phases[k] += fk / kRate;
            double weight = 0;
            for (const auto& formant : formants) {
                const double d = (fk - formant.first) / 130.0;
                // Each formant boosts harmonics near its frequency along a bell curve: full
                // strength when they meet, about 0.37 of it at 130 Hz away.
                weight += formant.second * std::exp(-d * d);
            }
            // A glottal source falls off with frequency.
            weight += 0.3 / static_cast<double>(k);
            v += weight * std::sin(kTwoPi * phases[k]);
        }
        const double env = gate(t, length, 0.02, length * 0.45);
        // The noise source is the caller's, passed by reference, so noise made after this call
        // carries on from where the syllable left it.
        const double aspiration = breath_filter.run(noise.signed_unit()) * breath;
        b.s[i] += amp * env * (v * 0.25 + aspiration);
    }
}

// Renders to 16 bits: scaled to the given peak, with short fades so neither end clicks.
Samples render(const Buffer& b, double peak = 0.82) {
    // Starting just above 0 keeps an entirely silent buffer from causing a division by zero below.
    double loudest = 1e-9;
    for (double v : b.s) {
        loudest = std::max(loudest, std::abs(v));
    }
    const size_t fade = at(0.006);
    Samples out(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        double g = peak / loudest;
        if (i < fade) {
            g *= static_cast<double>(i) / static_cast<double>(fade);
        }
        // Counted back from the last sample, which therefore gets a gain of exactly 0. i never
        // exceeds size - 1, so the unsigned subtraction can't wrap.
        if (b.size() - 1 - i < fade) {
            g *= static_cast<double>(b.size() - 1 - i) / static_cast<double>(fade);
        }
        // Clamping comes before the conversion so the result fits 16 bits. At a peak of 0.82 the
        // loudest sample becomes 26869, if no fade touches it.
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(b.s[i] * g, -1.0, 1.0) * 32767.0));
    }
    return out;
}

// pad must be 0 to 3, as it indexes the table directly. A quiet second bell an octave higher dies
// away sooner and marks the strike.
Samples simon(int pad) {
    // The four pads play G4, C5, E5 and G5: the notes of one C major chord.
    static const int kSemitones[4] = {-2, 3, 7, 10};
    Buffer b(0.42);
    const double f = note(kSemitones[pad]);
    bell(b, 0.0, 0.42, f, 1.0, 0.16);
    bell(b, 0.0, 0.42, f * 2.0, 0.18, 0.06);
    return render(b, 0.7);
}

Samples buzzer() {
    Buffer b(0.5);
    Noise noise(0x51f3u);
    Biquad filter = Biquad::lowpass(1400, 0.8);
    double p1 = 0, p2 = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = i / static_cast<double>(kRate);
        // The two tones are 4.5 Hz apart, which gives the buzz its slow throb.
        p1 += 73.0 / kRate;
        p2 += 77.5 / kRate;
        double v = 0.6 * square(p1, 0.3) + 0.5 * saw(p2) + 0.15 * noise.signed_unit();
        // tanh bends loud peaks towards 1 and adds harsh overtones; the low-pass filter after it
        // takes off the sharpest of them.
        v = std::tanh(2.5 * v);
        b.s[i] = filter.run(v) * gate(t, 0.5, 0.005, 0.05);
    }
    return render(b, 0.75);
}

Samples simon_loss() {
    Buffer b(1.5);
    const int phrase[4] = {-2, -5, -9, -14};  // G4, E4, C4, G3: the chord falling away
    for (int k = 0; k < 4; ++k) {
        // Notes start every 0.25 seconds and the short ones last 0.22, leaving a small gap. The
        // last runs from 0.75 to 1.45, just inside the buffer.
        const double length = k == 3 ? 0.7 : 0.22;
        brass(b, k * 0.25, length, note(phrase[k]), 0.8, k == 3 ? 0.012 : 0.0);
    }
    // The last note sags a semitone as it dies away.
    Buffer sag(1.5);
    double phase = 0;
    for (size_t i = at(0.75); i < sag.size(); ++i) {
        const double t = (i - at(0.75)) / static_cast<double>(kRate);
        // The pitch falls by 6 percent, close to one semitone, over 0.6 seconds and then stays
        // there. The brass note above holds its pitch while this quieter triangle slides beneath
        // it.
        phase += note(-14) * (1.0 - 0.06 * std::min(1.0, t / 0.6)) / kRate;
        sag.s[i] = 0.25 * triangle(phase) * gate(t, 0.72, 0.01, 0.3);
    }
    for (size_t i = 0; i < b.size(); ++i) {
        b.s[i] += sag.s[i];
    }
    return render(b, 0.75);
}

Samples simon_winner() {
    Buffer b(1.3);
    // Da-da-da daaa: C5 C5 C5 then a held C major chord topped by C6.
    const double t0 = 0.0;
    brass(b, t0, 0.11, note(3), 0.7);
    brass(b, t0 + 0.13, 0.11, note(3), 0.7);
    brass(b, t0 + 0.26, 0.11, note(3), 0.7);
    // A single E5 leads from the repeated C5 into the chord.
    brass(b, t0 + 0.39, 0.13, note(7), 0.7);
    // The chord's top note is the loudest, so it carries the tune. All four notes end at 1.29
    // seconds, inside the 1.3 of the buffer.
    brass(b, t0 + 0.54, 0.75, note(15), 0.7, 0.01);
    brass(b, t0 + 0.54, 0.75, note(10), 0.45, 0.01);
    brass(b, t0 + 0.54, 0.75, note(7), 0.4, 0.01);
    brass(b, t0 + 0.54, 0.75, note(3), 0.4, 0.01);
    return render(b, 0.8);
}

Samples join() {
    Buffer b(0.62);
    const int steps[6] = {3, 7, 10, 15, 19, 22};  // C5 E5 G5 C6 E6 G6
    for (int k = 0; k < 6; ++k) {
        // Notes follow each other faster than they end, so they overlap into a run. The last
        // starts at 0.275 and is held longer, to 0.575.
        const double start = k * 0.055;
        pulse(b, start, k == 5 ? 0.3 : 0.12, note(steps[k]), 0.45, 0.25, 0.12);
        bell(b, start, 0.3, note(steps[k]) * 2.0, 0.12, 0.08);
    }
    return render(b, 0.72);
}

Samples alert() {
    Buffer b(0.12);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = i / static_cast<double>(kRate);
        // Two beeps, about B5 and then E6. The phase runs on through the change, so the wave has
        // no break there.
        const double f = t < 0.06 ? 988.0 : 1319.0;
        phase += f / kRate;
        b.s[i] = (0.6 * square(phase, 0.5) + 0.4 * triangle(phase)) * gate(t, 0.12, 0.003, 0.01);
    }
    Biquad soften = Biquad::lowpass(5000, 0.7);
    for (double& v : b.s) {
        v = soften.run(v);
    }
    return render(b, 0.6);
}

Samples oof() {
    Buffer b(0.42);
    Noise noise(0x00f1u);
    // "Oof": a short rounded vowel (low formants) that drops in pitch, with a breathy start.
    voice(b, 0.0, 0.34, 175.0, 105.0, {{330.0, 1.0}, {760.0, 0.5}, {2400.0, 0.08}}, 1.0, 0.35, noise);
    Biquad f_sound = Biquad::bandpass(1400, 0.8);
    // The closing breath starts while the vowel is still fading, which ties the two together. It
    // ends at 0.40, inside the 0.42 buffer, so the loop needs no other limit.
    for (size_t i = at(0.26); i < at(0.40); ++i) {
        const double t = (i - at(0.26)) / static_cast<double>(kRate);
        b.s[i] += 0.25 * f_sound.run(noise.signed_unit()) * gate(t, 0.14, 0.02, 0.08);
    }
    return render(b, 0.8);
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
        // Swings between 0.35 and 1. Squaring the sine makes the loud bursts shorter than the
        // quiet gaps, and the noise never stops entirely.
        const double rattle = 0.35 + 0.65 * std::pow(0.5 + 0.5 * std::sin(kTwoPi * flutter), 2.0);
        // The band moves up from 380 Hz to about 605 by the end.
        band.retune(380 + 500 * t, 1.3, 1);
        const double v = band.run(noise.signed_unit()) * 2.0 + 0.3 * low.run(noise.signed_unit());
        const double env = t < 0.03 ? t / 0.03 : std::exp(-(t - 0.03) / 0.16);
        b.s[i] = v * rattle * env;
    }
    return render(b, 0.8);
}

Samples coin() {
    Buffer b(0.7);
    Noise noise(0xc011u);
    // A bright two-note chime, then a few coins clinking against each other.
    pulse(b, 0.0, 0.08, note(14), 0.35, 0.5, 0.5);   // B5
    pulse(b, 0.07, 0.45, note(19), 0.35, 0.5, 0.15);  // E6
    const double clinks[5] = {0.12, 0.2, 0.26, 0.37, 0.45};
    for (double start : clinks) {
        const double base = 2600.0 + 900.0 * noise.unit();
        // Ratios that are not whole numbers sound like struck metal and not like a musical note.
        // Higher partials are made quieter by dividing by the same ratio.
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
    return render(b, 0.72);
}

Samples laugh() {
    Buffer b(1.05);
    Noise noise(0x4a4au);
    // "Ha! ha! ha! ha!": four open-vowel syllables, each with an aspirated h, falling in pitch.
    const double pitches[4] = {230.0, 215.0, 205.0, 185.0};
    for (int k = 0; k < 4; ++k) {
        // Syllables start at 0.02, 0.26, 0.50 and 0.74. The h lasts 0.05 seconds and the vowel
        // comes in after 0.035, so they overlap slightly; the last vowel ends at 0.945.
        const double start = 0.02 + k * 0.24;
        Biquad h = Biquad::bandpass(1300, 0.8);
        for (size_t i = at(start); i < at(start + 0.05); ++i) {
            const double t = (i - at(start)) / static_cast<double>(kRate);
            b.s[i] += 0.22 * h.run(noise.signed_unit()) * gate(t, 0.05, 0.01, 0.02);
        }
        // Each pitch glides from 8 percent above its table value to 12 percent below, so the first
        // falls from about 248 to 202 Hz.
        voice(b, start + 0.035, 0.17, pitches[k] * 1.08, pitches[k] * 0.88,
              {{780.0, 1.0}, {1250.0, 0.7}, {2600.0, 0.15}}, 1.0, 0.12, noise);
    }
    return render(b, 0.8);
}

Samples lasers() {
    Buffer b(0.55);
    // Two zaps, one for each eye: falling sweeps of a pulse ringing against a sine.
    for (int k = 0; k < 2; ++k) {
        // The second zap starts while the first still sounds, and both add into the buffer. It
        // ends at 0.52, before the buffer does.
        const double start = k * 0.16;
        double phase = 0;
        double ring = 0;
        Biquad soften = Biquad::lowpass(7000, 0.7);
        for (size_t i = at(start); i < std::min(b.size(), at(start + 0.36)); ++i) {
            const double t = (i - at(start)) / static_cast<double>(kRate);
            // Falls quickly at first and then levels out towards 160 Hz: 2560 at the start, about
            // 1136 after a tenth of a second.
            const double f = 2400.0 * std::exp(-t * 9.0) + 160.0;
            phase += f / kRate;
            ring += f * 1.5 / kRate;
            // The sine at one and a half times the pitch varies the pulse's level between 0.2 and
            // 1, which gives the metallic ring.
            const double v = square(phase, 0.3) * (0.6 + 0.4 * std::sin(kTwoPi * ring));
            b.s[i] += 0.5 * soften.run(v) * pluck(t, 0.002, 0.12);
        }
    }
    return render(b, 0.72);
}

Samples rocket() {
    Buffer b(2.1);
    Noise noise(0x0c37u);
    Biquad roar = Biquad::lowpass(300, 0.9);
    Biquad hiss = Biquad::bandpass(2000, 0.7);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = i / static_cast<double>(kRate);
        // Progress from 0 to 1. The 2.1 has to equal the buffer's length, or the closing fade
        // below would end early or be cut off.
        const double u = t / 2.1;
        // Ignition swells for half a second; the engine's pitch climbs as the rocket rises.
        roar.retune(220 + 1300 * u * u, 1.1, 0);
        hiss.retune(1200 + 2600 * u, 0.8, 1);
        // Squaring makes the climb slow at first and steep later: 38 Hz at the start, 60.5 halfway
        // and 128 at the end.
        const double f = 38.0 + 90.0 * u * u;
        phase += f / kRate;
        const double rumble = 0.5 * saw(phase) * (0.8 + 0.2 * noise.signed_unit());
        const double n = noise.signed_unit();
        const double v = roar.run(n) * 2.2 + 0.25 * hiss.run(n) + 0.35 * roar.run(rumble) + 0.25 * rumble;
        // Rises over the first 0.45 seconds and falls to 0 over the last fifth, from 1.68 seconds
        // on.
        const double env = std::min(1.0, t / 0.45) * (u > 0.8 ? (1.0 - u) / 0.2 : 1.0);
        b.s[i] = std::tanh(1.6 * v) * env;
    }
    return render(b, 0.82);
}

// Writes the lowest byte first, the order WAV files use, whatever the machine's own order is. 36
// becomes the bytes 36, 0, 0, 0.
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
        // Pads count from 0 in the code but from 1 in the file names, so pad 0 is simon1.wav.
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

bool write_wav(const std::string& path, const Samples& samples) {
    // Two bytes for each 16-bit mono sample.
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<unsigned char> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // This size covers all that follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for
    // the data chunk's header make 36, then the samples.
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
        // The cast keeps the bit pattern of negative samples, so -1 is stored as two bytes of 255.
        put_u16(out, static_cast<std::uint16_t>(v));
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "Cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // fclose comes first so the file is closed even after a short write. Its result counts too,
    // because buffered data may fail to reach the disk only at that point.
    return std::fclose(file) == 0 && ok;
}

}  // namespace sound
