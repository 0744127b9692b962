// progress.h — the progress bar on stderr: how far, the time spent, the time left and the real-time factor
// (seconds of music rendered per second of work). Redrawn at most ten times a second, on one line.
#pragma once

#include <chrono>
#include <optional>
#include <string>

// What every progress bar of the program shows, from the carriage return that redraws it on its line:
// "tannix-render [#########---------------------]  30%  ", then `count` (empty, or such as
// "2 of 5 videos  "), then "0:12 elapsed  0:28 left" ("?" left when it cannot be told yet). The caller adds
// the rest of its line.
std::string progressBarText(double fraction, const std::string &count, double elapsed,
                            std::optional<double> left);

class Progress {
  public:
    // shown false: counts silently (--quiet, or stderr is not a terminal). With a `report` descriptor (a
    // folder run's job), the frames done and in all go there too, as lines "DONE TOTAL", for the parent's
    // bar.
    Progress(bool shown, long totalFrames, double fps, int report = -1);

    void frameDone();
    void finish(); // the last state and a newline

  private:
    void draw();
    void tell();

    bool shown;
    int report;
    long total, done = 0;
    double fps;
    std::chrono::steady_clock::time_point started, lastDrawn, lastTold;
};
