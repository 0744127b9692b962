// core_session.h — the plug-in's core as the element runs it: Init at a size, one Render per frame of the
// video under a virtual clock that moves by exactly one frame per frame, with the spectrum of the music at
// that frame's moment given before it (MusicSpectrum, as tannix-render gives it), the director kept on the
// schedule of scenes, and each frame read back as top-down rows for the video frame. So for the same music,
// size and rate its frames are tannix-render's.
//
// The core is module-wide state, one per process: a session is the only user of it while it runs, and
// every call is made on the one thread that holds its GL context (gl_thread.h).
#pragma once

#include "frame_rate.h"
#include "frame_runner.h"
#include "music_source.h"
#include "scene_schedule.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct winampVisModule;

// Frame `frame`'s first sample at `sampleRate`, as MusicSpectrum rounds the frame's moment.
int64_t sampleAt(FrameRate rate, int64_t frame, int sampleRate);

class CoreSession {
  public:
    ~CoreSession() { stop(); }

    // Init at width × height with the data folder `dataDir`; "" when it runs, else what went wrong, in the
    // plug-in's own words. `music` is read from here on, until stop() or another setMusic().
    std::string start(int width, int height, const std::string &dataDir, MusicSource &music);
    bool running() const { return vis != nullptr; }
    bool runningAt(int w, int h) const { return running() && width == w && height == h; }
    // Quit; nothing when not running.
    void stop();

    void setMusic(MusicSource &music);
    // Before the next frame: the director follows this schedule from the frame's moment on. No frame is
    // rendered before the first schedule is set.
    void setSchedule(const SceneSchedule &schedule);

    // Renders frame `frame` at `rate` (counted from the music's beginning) with the hold and gain given, and
    // reads it into `pixels`: height rows of width × 4 bytes, `stride` bytes apart, top row first, as BGRx
    // or RGBx.
    void render(int64_t frame, FrameRate rate, bool hold, float gain, uint8_t *pixels, int stride, bool bgrx);

  private:
    winampVisModule *vis = nullptr;
    int width = 0, height = 0;
    std::optional<FrameRunner> runner; // its clock counts the Renders since Init, the unseen ones too
    std::optional<ScheduleSteering> steering;
    bool firstFrame = true;
    std::vector<uint8_t> rows; // one frame as GL reads it, bottom row first
};

// The scene list a `scenes` text and a start position make, 40 seconds each unless `seconds` says;
// the reason in `error` for a list that cannot be read.
std::optional<SceneSchedule> scheduleOf(const std::string &scenes, int scene, double seconds,
                                        std::string &error);
