// audio_source.h — where the player's music comes from. The loop asks for the spectrum and waveform of the
// moment it is about to render; a source fills them into the module record as a Winamp host would.
// For now the one source is the synthetic signal; files and capture will be further sources behind the same
// face.
#pragma once

#include "synthetic_signal.h"

#include <memory>

struct winampVisModule;

class AudioSource {
  public:
    virtual ~AudioSource() = default;
    // seconds: the time since the player started rendering.
    virtual void fill(winampVisModule &vis, double seconds) = 0;
};

std::unique_ptr<AudioSource> makeSyntheticSource(SyntheticSignal signal);
