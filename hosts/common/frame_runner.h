// frame_runner.h — the plug-in run frame by frame, as a Winamp host runs it, under a virtual clock that moves
// by exactly one frame per frame: before each Render the module record gets the spectrum and waveform of the
// music at that frame's moment. However slowly a frame renders, the scenes see the same times and the same
// audio, so the same options give the same frames on every run, in every host that runs it offscreen.
#pragma once

#include "frame_rate.h"
#include "music_source.h"
#include "music_spectrum.h"
#include "synthetic_signal.h"

#include <cstdint>
#include <optional>

class SceneDirector;
class ScheduleSteering;
struct winampVisModule;

class FrameRunner {
  public:
    // music null: the synthetic signal instead of music. The runner reads the music from here on.
    FrameRunner(winampVisModule &vis, FrameRate fps, MusicSource *music, SyntheticSignal signal);

    // One Render for the moment `seconds` into the music, with the Right arrow down or not.
    void render(double seconds, bool rightDown = false);

    double fps() const { return rate.perSecond(); }
    FrameRate frameRate() const { return rate; }

    // A stream whose rate or music changes on the way: the clock goes on from the frames already drawn.
    void setRate(FrameRate fps) { rate = fps; }
    void setMusic(MusicSource &music) { spectrum.emplace(music); }

  private:
    winampVisModule &vis;
    FrameRate rate;
    std::optional<MusicSpectrum> spectrum;
    SyntheticSignal signal;
    uint64_t frames = 0;
};

// Before the first frame, at `seconds` into the music: the frames on the way to the schedule's first scene
// (ScheduleSteering::reachFirstScene), each rendered with the music just before `seconds`, as a person
// pressing Right there would have it, the last one a frame before `seconds`.
void reachFirstScene(FrameRunner &runner, ScheduleSteering &steering, SceneDirector &director,
                     double seconds);
