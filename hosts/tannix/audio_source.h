// audio_source.h — where the player's music comes from: the built-in demo track or a file, played through
// the sound device; what the computer is playing, captured; or a synthetic signal. Each frame the loop asks
// the source to fill the module record with the spectrum and waveform of the moment being heard, as a
// Winamp host does before each Render. Each source keeps its own time, since only it knows what is heard.
#pragma once

#include "synthetic_signal.h"

#include <memory>
#include <string>

#include <SDL.h>

struct winampVisModule;

class AudioSource {
  public:
    virtual ~AudioSource() = default;
    // Just before the first frame: the sound starts here, not while a start-up dialog waits for an answer.
    virtual void start() = 0;
    virtual void fill(winampVisModule &vis) = 0;
    // True once the music has been heard to its end.
    virtual bool finished() const { return false; }
    // Every event the player receives; sources watch for their device going away.
    virtual void handleEvent(const SDL_Event &) {}
    // Shown in the window title beside the frame rate; empty when all is well.
    virtual std::string titleNote() const { return ""; }
};

std::unique_ptr<AudioSource> makeSyntheticSource(SyntheticSignal signal);
