// progress.h — the progress bar on stderr: how far, the time spent, the time left and the real-time factor
// (seconds of music rendered per second of work). Redrawn at most ten times a second, on one line.
#pragma once

#include <chrono>

class Progress {
  public:
    // shown false: counts silently (--quiet, or stderr is not a terminal).
    Progress(bool shown, long totalFrames, int fps);

    void frameDone();
    void finish(); // the last state and a newline

  private:
    void draw();

    bool shown;
    long total, done = 0;
    int fps;
    std::chrono::steady_clock::time_point started, lastDrawn;
};
