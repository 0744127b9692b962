// clip_spectrum.h — what a host that plays an AudioClip gives the plug-in each frame: the spectrum and
// waveform of the moment being heard, from the analyser fed with the samples up to that moment. Silence
// before the clip's start and after its end, so that a host may ask for any moment.
#pragma once

#include "audio/SpectrumAnalyser.h"
#include "audio_clip.h"

#include <vector>

struct winampVisModule;

class ClipSpectrum {
  public:
    // The clip must outlive this object.
    explicit ClipSpectrum(const AudioClip &clip);

    // Fills the record's spectrum and waveform for the moment `seconds` from the clip's start: the newest
    // samples the analyser reads are the ones just before that moment. Allocates nothing.
    void fill(winampVisModule &vis, double seconds);

  private:
    const AudioClip &clip;
    SpectrumAnalyser analyser;
    std::vector<float> edge; // one analyser window, for moments near or beyond the clip's ends
};
