// scene_schedule.h — the show as a host steers it: a list of ring positions, each shown for the same number
// of seconds, the list starting again from its first entry when it is done. Moments are seconds of the
// music from its beginning, so a span rendered from the middle of a song shows the scenes the whole song
// shows at those moments. Both Linux programs follow it frame by frame (ScheduleSteering); the renderer
// also reads from it the scenes a rendered span shows, with their starts.
// It steers only from the host: the plug-in's own ring, in its order with its 40 seconds, runs whenever no
// host steers it.
#pragma once

#include "frame_rate.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SceneDirector;

struct SceneSchedule {
    std::vector<int> positions = {}; // ring positions from 1, in the order shown; never empty
    double secondsEach = 40.0;       // positive

    // A showing is one entry of the endlessly repeated list, counted from 0 at the music's beginning.
    long showingAt(double seconds) const;
    int positionOf(long showing) const;
    double startOf(long showing) const { return double(showing) * secondsEach; }
};

// The ring in its own order from position `first`: first to ringSize, then 1 to first - 1.
std::vector<int> ringFrom(int first, int ringSize);

// "3,7,12-15": positions and ranges of positions (a range may run down, "15-12"), each from 1 to ringSize,
// in the order shown. None, with the reason in `error` (one phrase), for anything else.
std::optional<std::vector<int>> parseSceneList(std::string_view text, int ringSize, std::string &error);

// One scene a span of frames shows: the moment of its first frame there, and its ring position.
struct ScheduledScene {
    double start; // seconds of the music
    int position;
    bool operator==(const ScheduledScene &) const = default;
};

// The scenes shown by `frames` frames from `start`, one every frame of `fps`: the first at `start` itself
// (the scene the schedule is on there, however long before it began), then one at the first frame of each
// later showing. A showing shorter than a frame that no frame falls in is left out.
std::vector<ScheduledScene> scenesOfSpan(const SceneSchedule &schedule, double start, long frames,
                                         FrameRate fps);

// The ring position (from 1) the director shows; 0 for none.
int ringPositionShown(const SceneDirector &director);

// Keeps the director on a schedule, frame by frame: a host calls it before each Render with the moment that
// frame shows. At the first frame, and at the first frame of each later showing, the director is moved to
// the schedule's scene as Right and Left move it (with hold set, the scene restarts where it is); between
// those frames, keys move the show as ever, and the next showing brings the list back. The first frame moves
// nothing when the director already shows the first scene: that scene was started at Init for this frame.
class ScheduleSteering {
  public:
    explicit ScheduleSteering(SceneSchedule schedule) : plan(std::move(schedule)) {}

    // Before the first frame, on the director Init left: walks the ring to the scene the schedule shows at
    // `seconds` as Right walks it, with two frames in every scene on the way but the first, each drawn by
    // `unseenFrame` and shown to nobody. So the first scene starts from the state ring order leaves it in,
    // as every later scene of the list starts from the state the scene before it leaves; reached straight
    // from Init, the winding tunnel would show the font's letters for its first ten seconds. Returns the
    // frames drawn.
    // `unseenFrame` gets the frame's number on the way, from 0.
    int reachFirstScene(SceneDirector &director, double seconds, const std::function<void(int)> &unseenFrame);

    void beforeFrame(SceneDirector &director, double seconds);

    const SceneSchedule &schedule() const { return plan; }

  private:
    SceneSchedule plan;
    std::optional<long> shown; // the showing the director was last moved to
};

// How many frames reachFirstScene draws on the way from ring position 1 to `position`.
inline int framesOnTheWay(int position) { return position > 2 ? 2 * (position - 2) : 0; }
