// frame_pacer.h — keeps the desktop player from drawing frames nobody can see. The display asks for vertical
// sync; where the driver honours it, the swap itself holds each frame to the display's refresh and the pacer
// adds no wait of its own. Where swaps return at once (no sync in the driver, a virtual X server), the pacer
// sees it in the frames' own durations and has the loop sleep to the refresh rate. A cap the person gives is
// kept whatever the driver does. The rule is plain arithmetic on seconds of one clock, handed in by the
// caller, so that it is tested without a display and without waiting; waitUntil is the one real sleep.
#pragma once

#include "stopwatch.h"

#include <optional>
#include <span>
#include <vector>

// The display's pace is judged anew after every this many frames: enough that a few slow frames (a scene
// change, a busy moment) cannot sway the median, few enough that a window moved to an unsynced display is
// noticed within half a second.
constexpr size_t judgedFrames = 30;

// What the player holds itself to when the display does not say its refresh rate.
constexpr int assumedRefreshRate = 60;

// True when the display paces the swaps. frameSeconds are frames' durations from their start to the return
// of their swap, without the pacer's own waits. A synced swap returns at the next refresh, so such frames
// last about one refresh interval, or longer when drawing is slow; the middle duration falling under three
// quarters of an interval means frames come faster than the display can show them. Nothing measured counts
// as paced: the pacer adds no wait on a guess.
bool swapsArePaced(std::span<const double> frameSeconds, int refreshRate);

// When the next frame is due: one period after the previous due moment, so that waking a little late never
// adds up to a slower rate; but from now when the frame is late by a whole period or more (a stall), so that
// the loop does not rush through the frames it missed.
double nextDeadline(double previous, double now, double period);

class FramePacer {
  public:
    // maxFps: at most this many frames per second; 0 for no cap at all; none to keep to the display.
    explicit FramePacer(std::optional<long> maxFps);

    // A frame starts, after the wait for it.
    void frameBegins(double now);

    // The frame has been shown; refreshRate is the display's, 0 where it is unknown. Returns when the next
    // frame is due: at or before now means at once.
    double frameShown(double now, int refreshRate);

    // The frames per second the player is held to now; 0 when it adds no wait.
    double cap(int refreshRate) const;

  private:
    std::optional<long> maxFps;
    bool displayPaces = true; // until the first judgement: no wait is added before anything is measured
    std::vector<double> durations;
    double started = 0.0;
    std::optional<double> deadline; // none while no cap holds: a new cap counts from the frame it starts at
};

// Sleeps until the deadline on the clock, if it is still ahead; never spins.
void waitUntil(const Stopwatch &clock, double deadline);
