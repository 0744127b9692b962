// scene_schedule.cpp — a frame's showing is worked out from its moment with a margin of a millionth of a
// showing, so that a frame that lands on a change in exact arithmetic (frame 9 at 30 frames a second is
// 0.3 s, the fourth showing of 0.1 s) is not put a showing early by the rounding of binary fractions.
#include "scene_schedule.h"

#include "scene/SceneDirector.h"

#include <charconv>
#include <cmath>

namespace {

constexpr double showingMargin = 1e-6;

// One position of an entry ("7", or either end of "12-15"); the entry names the fault.
std::optional<int> position(std::string_view text, std::string_view entry, int ringSize, std::string &error) {
    int value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    // "-3" would read as a number below 1; it is the form that is wrong.
    if (text.empty() || failure == std::errc::invalid_argument || stop != end || text[0] == '-') {
        error = entry.empty() ? "an entry is empty"
                              : "'" + std::string(entry) + "' is neither a ring position nor a range of them";
        return std::nullopt;
    }
    if (failure != std::errc() || value < 1 || value > ringSize) {
        error = std::string(text) + " is not a ring position from 1 to " + std::to_string(ringSize);
        return std::nullopt;
    }
    return value;
}

// The frame (from 0) at `index` of a span that starts at `start`.
double frameMoment(double start, long index, FrameRate fps) { return start + fps.moment(index); }

} // namespace

long SceneSchedule::showingAt(double seconds) const {
    return long(std::floor(seconds / secondsEach + showingMargin));
}

int SceneSchedule::positionOf(long showing) const {
    const long count = long(positions.size());
    return positions[size_t(((showing % count) + count) % count)];
}

std::vector<int> ringFrom(int first, int ringSize) {
    std::vector<int> ring;
    for (int i = 0; i < ringSize; ++i)
        ring.push_back((first - 1 + i) % ringSize + 1);
    return ring;
}

std::optional<std::vector<int>> parseSceneList(std::string_view text, int ringSize, std::string &error) {
    std::vector<int> positions;
    if (text.empty()) {
        error = "the list is empty";
        return std::nullopt;
    }
    for (size_t from = 0;;) {
        const size_t comma = text.find(',', from);
        const std::string_view item =
            text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
        const size_t dash = item.find('-', 1);
        const std::optional<int> first = position(item.substr(0, dash), item, ringSize, error);
        if (!first)
            return std::nullopt;
        int last = *first;
        if (dash != std::string_view::npos) {
            const std::optional<int> end = position(item.substr(dash + 1), item, ringSize, error);
            if (!end)
                return std::nullopt;
            last = *end;
        }
        for (int p = *first;; p += last >= *first ? 1 : -1) {
            positions.push_back(p);
            if (p == last)
                break;
        }
        if (comma == std::string_view::npos)
            break;
        from = comma + 1;
    }
    return positions;
}

std::vector<ScheduledScene> scenesOfSpan(const SceneSchedule &schedule, double start, long frames,
                                         FrameRate fps) {
    std::vector<ScheduledScene> scenes;
    if (frames <= 0)
        return scenes;
    const long first = schedule.showingAt(start),
               last = schedule.showingAt(frameMoment(start, frames - 1, fps));
    scenes.push_back({start, schedule.positionOf(first)});
    for (long showing = first + 1; showing <= last; ++showing) {
        // The first frame in the showing: the arithmetic's guess less one (rounding may put the guess a frame
        // late), then on by the frames' own showings, so that these are exactly the frames the steering
        // moves at.
        long frame = std::max(1L, long(std::ceil((schedule.startOf(showing) - start) * fps.perSecond())) - 1);
        while (frame < frames && schedule.showingAt(frameMoment(start, frame, fps)) < showing)
            ++frame;
        if (frame >= frames || schedule.showingAt(frameMoment(start, frame, fps)) != showing)
            continue; // no frame falls in this showing
        scenes.push_back({frameMoment(start, frame, fps), schedule.positionOf(showing)});
    }
    return scenes;
}

int ringPositionShown(const SceneDirector &director) {
    for (int position = 1; position <= director.sceneCount(); ++position)
        if (director.scene(position) == director.currentScene())
            return position;
    return 0;
}

void ScheduleSteering::beforeFrame(SceneDirector &director, double seconds) {
    director.steerFromHost(true);
    const long showing = plan.showingAt(seconds);
    if (shown == showing)
        return;
    const int wanted = plan.positionOf(showing);
    if (shown || ringPositionShown(director) != wanted)
        director.showScene(wanted);
    shown = showing;
}

int ScheduleSteering::reachFirstScene(SceneDirector &director, double seconds,
                                      const std::function<void(int)> &unseenFrame) {
    const int wanted = plan.positionOf(plan.showingAt(seconds));
    if (ringPositionShown(director) != 1 || wanted == 1)
        return 0;
    int drawn = 0;
    for (int passed = 1; passed < wanted; ++passed) {
        for (int i = 0; passed > 1 && i < 2; ++i)
            unseenFrame(drawn++);
        director.nextScene();
    }
    return drawn;
}
