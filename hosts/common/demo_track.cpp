// demo_track.cpp — the demo track is built from a table of sections: each gives every instrument a level at
// its start and at its end, and the levels move linearly in between (fade-ins, builds). A sixteen-step
// pattern per bar places the notes; every note is rendered on its own and added into the stereo mix, which is
// then gently saturated and normalised to a peak of −1 dBFS.
//
// The sections are chosen for the level meter, which reads the spectrum from about 40 to 730 Hz: the kick and
// the bass fill that band, so it swings with them; the pads sit low in it and keep the quiet parts off zero;
// the hats and the snare's rattle lie above it and add movement to the waveform without moving the level.
// Oscillators read small wavetables and envelopes are multiplied forward, so 90 seconds take a fraction of a
// second to make. All arithmetic is in a fixed order, so the samples are the same on every run.
#include "demo_track.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr int rate = 44100;
constexpr double stepSeconds = 0.125; // a sixteenth note at 120 beats a minute
constexpr int stepsPerBar = 16;
constexpr double barSeconds = stepSeconds * stepsPerBar;
constexpr double pi = 3.14159265358979323846;

// Instrument levels from 0 to 1.
struct Levels {
    double kick, snare, hats, bass, pads;
};

enum class Bass { none, eighths, held };

struct Section {
    const char *name;
    int firstBar, endBar; // endBar is the first bar of the next section
    bool loud;
    Levels from, to;
    Bass bass;
    bool snareRoll; // sixteenth snares rising through the second half of the last bar
    bool lastHit;   // one hit of everything on the first beat, then the tail
};

const Section sections[] = {
    {"intro", 0, 8, false, {0.0, 0.0, 0.08, 0.0, 0.3}, {0.3, 0.0, 0.25, 0.0, 0.45}, Bass::none, false, false},
    {"build", 8, 10, false, {0.5, 0.2, 0.3, 0.4, 0.5}, {0.8, 0.6, 0.5, 0.8, 0.5}, Bass::eighths, true, false},
    {"loud middle",
     10,
     24,
     true,
     {1.0, 0.8, 0.5, 0.9, 0.5},
     {1.0, 0.8, 0.5, 0.9, 0.5},
     Bass::eighths,
     false,
     false},
    {"breakdown",
     24,
     32,
     false,
     {0.0, 0.0, 0.2, 0.2, 0.4},
     {0.0, 0.0, 0.1, 0.1, 0.25},
     Bass::held,
     false,
     false},
    {"second build",
     32,
     34,
     false,
     {0.4, 0.3, 0.3, 0.3, 0.45},
     {0.9, 0.8, 0.5, 0.8, 0.45},
     Bass::eighths,
     true,
     false},
    {"loud ending",
     34,
     44,
     true,
     {1.0, 0.9, 0.6, 1.0, 0.6},
     {1.0, 0.9, 0.6, 1.0, 0.6},
     Bass::eighths,
     false,
     false},
    {"final hit",
     44,
     45,
     false,
     {1.0, 0.9, 0.0, 1.0, 0.6},
     {1.0, 0.9, 0.0, 1.0, 0.6},
     Bass::held,
     false,
     true},
};
constexpr int bars = 45;

// A minor, F, C, G: one chord a bar. Bass roots in octave 1 (Hz), pad notes in octaves 3 and 4.
const double bassRoots[4] = {55.0, 43.65, 65.41, 49.0};
const double padNotes[4][3] = {
    {220.0, 261.63, 329.63}, {174.61, 220.0, 261.63}, {130.81, 164.81, 196.0}, {196.0, 246.94, 293.66}};
// The bass line's eight eighth notes of a bar, as multiples of the root.
const double bassPattern[8] = {1.0, 1.0, 2.0, 1.0, 1.0, 2.0, 1.0, 1.5};

// A periodic waveform as a table read with linear interpolation; phase in cycles.
class Wavetable {
  public:
    static constexpr int size = 4096;
    // The harmonics' amplitudes, first harmonic first.
    explicit Wavetable(std::initializer_list<double> harmonics) {
        for (int i = 0; i <= size; ++i) {
            double value = 0.0;
            int k = 1;
            for (double amplitude : harmonics)
                value += amplitude * std::sin(2.0 * pi * k++ * i / size);
            table[size_t(i)] = float(value);
        }
    }
    float at(double phase) const {
        const double position = (phase - std::floor(phase)) * size;
        const int i = int(position);
        const float f = float(position - i);
        return table[size_t(i)] + f * (table[size_t(i) + 1] - table[size_t(i)]);
    }

  private:
    std::array<float, size + 1> table;
};

const Wavetable &sine() {
    static const Wavetable table{1.0};
    return table;
}
// A saw with its first twelve harmonics: band-limited for the bass notes.
const Wavetable &saw() {
    static const Wavetable table{1.0,     1.0 / 2, 1.0 / 3, 1.0 / 4,  1.0 / 5,  1.0 / 6,
                                 1.0 / 7, 1.0 / 8, 1.0 / 9, 1.0 / 10, 1.0 / 11, 1.0 / 12};
    return table;
}
const Wavetable &padWave() {
    static const Wavetable table{1.0, 0.25, 0.12, 0.05};
    return table;
}

// The track's own noise source (xorshift32), so that it never touches anyone else's random numbers.
class Noise {
  public:
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(int32_t(state)) * (1.0f / 2147483648.0f);
    }

  private:
    uint32_t state = 0x2545F491u;
};

class Mix {
  public:
    explicit Mix(double seconds) : samples(size_t(seconds * rate) * 2, 0.0f) {}

    // Adds one voice: generate(i) gives sample i after the start; left and right are its pan gains.
    template <typename Generate>
    void add(double start, double seconds, float left, float right, Generate &&generate) {
        const size_t first = size_t(std::lround(start * rate));
        const size_t count =
            std::min(size_t(seconds * rate), samples.size() / 2 - std::min(first, samples.size() / 2));
        for (size_t i = 0; i < count; ++i) {
            const float value = generate(i);
            samples[(first + i) * 2] += left * value;
            samples[(first + i) * 2 + 1] += right * value;
        }
    }

    std::vector<float> samples;
};

// Multiplier per sample for an exponential decay with this time constant.
double decay(double seconds) { return std::exp(-1.0 / (seconds * rate)); }

void kick(Mix &mix, Noise &noise, double start, double level) {
    if (level <= 0.0)
        return;
    double phase = 0.0, sweep = 1.0, envelope = 0.9 * level, click = 0.25 * level;
    const double sweepDecay = decay(0.035), envelopeDecay = decay(0.2), clickDecay = decay(0.003);
    mix.add(start, 0.6, 1.0f, 1.0f, [&](size_t i) {
        const double attack = std::min(1.0, double(i) / (0.002 * rate));
        const float value = float(attack * envelope * sine().at(phase) + click * noise.next());
        phase += (48.0 + 110.0 * sweep) / rate; // from about 160 Hz down to 48 Hz
        sweep *= sweepDecay;
        envelope *= envelopeDecay;
        click *= clickDecay;
        return value;
    });
}

void snare(Mix &mix, Noise &noise, double start, double level) {
    if (level <= 0.0)
        return;
    double phase = 0.0, body = 0.45 * level, rattle = 0.4 * level, previous = 0.0;
    const double bodyDecay = decay(0.06), rattleDecay = decay(0.12);
    mix.add(start, 0.45, 0.95f, 1.0f, [&](size_t) {
        const double white = noise.next();
        const double bright = white - previous; // a first difference: the noise without its low end
        previous = white;
        const float value = float(body * sine().at(phase) + rattle * bright);
        phase += 185.0 / rate;
        body *= bodyDecay;
        rattle *= rattleDecay;
        return value;
    });
}

void hat(Mix &mix, Noise &noise, double start, double level, bool open) {
    if (level <= 0.0)
        return;
    double envelope = 0.12 * level, previous = 0.0;
    const double envelopeDecay = decay(open ? 0.15 : 0.025);
    mix.add(start, open ? 0.5 : 0.12, 1.0f, 0.7f, [&](size_t) {
        const double white = noise.next();
        const float value = float(envelope * (white - previous));
        previous = white;
        envelope *= envelopeDecay;
        return value;
    });
}

void bassNote(Mix &mix, double start, double seconds, double frequency, double level, double cutoff) {
    if (level <= 0.0)
        return;
    const double smoothing = 1.0 - std::exp(-2.0 * pi * cutoff / rate);
    const size_t attack = size_t(0.005 * rate), release = size_t(0.04 * rate);
    const size_t length = size_t(seconds * rate);
    double phase = 0.0, filtered = 0.0;
    mix.add(start, seconds, 1.0f, 1.0f, [&](size_t i) {
        filtered += smoothing * (saw().at(phase) - filtered);
        phase += frequency / rate;
        double gate = 1.0;
        if (i < attack)
            gate = double(i) / double(attack);
        else if (i + release > length)
            gate = double(length - i) / double(release);
        return float(0.4 * level * gate * filtered);
    });
}

void chord(Mix &mix, double start, double seconds, const double (&notes)[3], double level) {
    if (level <= 0.0)
        return;
    const size_t attack = size_t(0.4 * rate), release = size_t(0.6 * rate);
    const size_t held = size_t(seconds * rate);
    for (double note : notes) {
        // Two voices a little apart in pitch, one to each side: a slow beat and some width.
        for (const double detune : {0.997, 1.003}) {
            const float left = detune < 1.0 ? 0.9f : 0.5f, right = detune < 1.0 ? 0.5f : 0.9f;
            double phase = 0.0;
            mix.add(start, seconds + 0.6, left, right, [&](size_t i) {
                double envelope = 1.0;
                if (i < attack)
                    envelope = double(i) / double(attack);
                else if (i >= held)
                    envelope = std::max(0.0, 1.0 - double(i - held) / double(release));
                const float value = float(0.05 * level * envelope * padWave().at(phase));
                phase += note * detune / rate;
                return value;
            });
        }
    }
}

Levels levelsAt(const Section &section, double seconds) {
    const double start = section.firstBar * barSeconds, end = section.endBar * barSeconds;
    const double f = std::clamp((seconds - start) / (end - start), 0.0, 1.0);
    auto mixOf = [f](double a, double b) { return a + f * (b - a); };
    return {mixOf(section.from.kick, section.to.kick), mixOf(section.from.snare, section.to.snare),
            mixOf(section.from.hats, section.to.hats), mixOf(section.from.bass, section.to.bass),
            mixOf(section.from.pads, section.to.pads)};
}

void playBar(Mix &mix, Noise &noise, const Section &section, int bar) {
    const int chordIndex = bar % 4;
    const bool lastBarOfSection = bar == section.endBar - 1;
    for (int step = 0; step < stepsPerBar; ++step) {
        const double t = bar * barSeconds + step * stepSeconds;
        const Levels level = levelsAt(section, t);
        if (section.lastHit && step > 0)
            break;
        if (step == 0)
            chord(mix, t, section.lastHit ? 1.5 : barSeconds, padNotes[chordIndex], level.pads);
        if (step % 4 == 0 || (section.loud && step == 14 && bar % 4 == 3))
            kick(mix, noise, t, level.kick);
        if (step == 4 || step == 12 || (section.lastHit && step == 0))
            snare(mix, noise, t, level.snare);
        else if (section.snareRoll && lastBarOfSection && step >= 8)
            snare(mix, noise, t, level.snare * (0.5 + 0.5 * (step - 8) / 7.0));
        if (step % 2 == 0)
            hat(mix, noise, t, level.hats, section.loud && step % 8 == 6);
        else if (section.loud)
            hat(mix, noise, t, level.hats * 0.5, false);
        const double root = bassRoots[chordIndex];
        if (section.bass == Bass::eighths && step % 2 == 0)
            bassNote(mix, t, 0.22, root * bassPattern[step / 2], level.bass, section.loud ? 1400.0 : 700.0);
        else if (section.bass == Bass::held && step % 8 == 0)
            bassNote(mix, t, section.lastHit ? 1.8 : 0.95, root, level.bass, section.lastHit ? 900.0 : 250.0);
    }
}

// tanh saturation takes the edge off the loudest sums; the peak then goes to −1 dBFS.
void master(std::vector<float> &samples) {
    float peak = 0.0f;
    for (float &sample : samples) {
        sample = std::tanh(sample);
        peak = std::max(peak, std::fabs(sample));
    }
    if (peak > 0.0f) {
        const float scale = 0.891f / peak;
        for (float &sample : samples)
            sample *= scale;
    }
}

} // namespace

AudioClip makeDemoTrack() {
    Mix mix(bars * barSeconds);
    Noise noise;
    for (const Section &section : sections)
        for (int bar = section.firstBar; bar < section.endBar; ++bar)
            playBar(mix, noise, section, bar);
    master(mix.samples);
    AudioClip clip;
    clip.samples = std::move(mix.samples);
    clip.sampleRate = rate;
    clip.channels = 2;
    return clip;
}

std::unique_ptr<MusicSource> openDemoTrack() {
    static const std::shared_ptr<const AudioClip> track = std::make_shared<const AudioClip>(makeDemoTrack());
    return std::make_unique<ClipSource>(track);
}

std::span<const DemoSection> demoTrackSections() {
    static const auto shown = [] {
        std::array<DemoSection, std::size(sections)> list{};
        for (size_t i = 0; i < list.size(); ++i)
            list[i] = {sections[i].name, sections[i].firstBar * barSeconds, sections[i].endBar * barSeconds,
                       sections[i].loud};
        return list;
    }();
    return shown;
}
