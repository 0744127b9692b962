// music_spectrum.h — what a host that plays music gives the plug-in each frame: the spectrum and waveform of
// the moment being heard, from the analyser fed with the samples up to that moment. Silence before the
// music's start and after its end (or after where decoding stopped), so that a host may ask for any moment.
//
// The samples come from a music source read forward as the moments move on; only the analyser's window is
// kept. A moment earlier than the one before, or far after it, makes the source jump, and since its jumps
// are exact, the spectrum of a moment is the same however it was reached.
#pragma once

#include "audio/SpectrumAnalyser.h"
#include "music_source.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct winampVisModule;

class MusicSpectrum {
  public:
    // The source must outlive this object, which reads it (and moves its position) from here on.
    explicit MusicSpectrum(MusicSource &source);

    // Fills the record's spectrum and waveform for the moment `seconds` from the music's start: the newest
    // samples the analyser reads are the ones just before that moment.
    void fill(winampVisModule &vis, double seconds);

  private:
    MusicSource &source;
    const int channels, rate;
    SpectrumAnalyser analyser;
    std::vector<float>
        held; // frames [heldStart, heldStart + heldFrames) of the music, as the source gave them
    int64_t heldStart = 0;
    size_t heldFrames = 0;
    bool exhausted = false;    // the source gave no more after the held frames: silence follows them
    std::vector<float> window; // one analyser window
};
