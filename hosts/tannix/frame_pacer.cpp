// frame_pacer.cpp — the player's frame pacing: judging whether the display paces the swaps, and when the next
// frame is due. It measures and decides only; the player's loop does the waiting.
#include "frame_pacer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

int knownRate(int refreshRate) { return refreshRate > 0 ? refreshRate : assumedRefreshRate; }

} // namespace

bool swapsArePaced(std::span<const double> frameSeconds, int refreshRate) {
    if (frameSeconds.empty())
        return true;
    // The middle duration: the upper of the two middle ones for an even count.
    std::vector<double> sorted(frameSeconds.begin(), frameSeconds.end());
    const auto middle = sorted.begin() + std::ptrdiff_t(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    return *middle >= 0.75 / knownRate(refreshRate);
}

double nextDeadline(double previous, double now, double period) {
    const double due = previous + period;
    return now - due >= period ? now : due;
}

FramePacer::FramePacer(std::optional<long> maxFps) : maxFps(maxFps) { durations.reserve(judgedFrames); }

void FramePacer::frameBegins(double now) { started = now; }

double FramePacer::frameShown(double now, int refreshRate) {
    // Only the display's own pace is judged: a cap from the person holds either way.
    if (!maxFps) {
        durations.push_back(now - started);
        if (durations.size() == judgedFrames) {
            displayPaces = swapsArePaced(durations, refreshRate);
            durations.clear();
        }
    }
    const double rate = cap(refreshRate);
    if (rate <= 0.0) {
        deadline.reset();
        return now;
    }
    deadline = nextDeadline(deadline.value_or(started), now, 1.0 / rate);
    return *deadline;
}

double FramePacer::cap(int refreshRate) const {
    if (maxFps)
        return double(*maxFps);
    return displayPaces ? 0.0 : double(knownRate(refreshRate));
}

void waitUntil(const Stopwatch &clock, double deadline) {
    const double left = deadline - clock.seconds();
    if (left > 0.0)
        std::this_thread::sleep_for(std::chrono::duration<double>(left));
}
