// progress.cpp — the time left is the time per frame so far times the frames to go.
#include "progress.h"
#include "time_text.h"

#include <cstdio>
#include <string>
#include <unistd.h>

// A total of zero or less becomes 1, because draw() divides by it.
Progress::Progress(bool shown, long totalFrames, double fps, int report)
    : shown(shown), report(report), total(totalFrames > 0 ? totalFrames : 1), fps(fps),
      started(std::chrono::steady_clock::now()), lastDrawn(started), lastTold(started) {
    // Sends "0 TOTAL" before any frame is done, so the parent can replace its own estimate of the
    // frames early.
    tell();
}

void Progress::tell() {
    if (report < 0)
        return;
    // Two 64-bit numbers with signs, the space, the newline and the null take at most 43 bytes, so
    // `length` stays within the buffer.
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%ld %ld\n", done, total);
    if (::write(report, line, size_t(length)) < 0)
        report = -1; // the parent is gone: rendering goes on, and the parent's end ends it
}

void Progress::frameDone() {
    ++done;
    const auto now = std::chrono::steady_clock::now();
    // The last frame skips the wait, or the parent's count could stop short of the total.
    if (report >= 0 && (now - lastTold >= std::chrono::milliseconds(250) || done == total)) {
        lastTold = now;
        tell();
    }
    if (!shown)
        return;
    if (now - lastDrawn >= std::chrono::milliseconds(100) || done == total) {
        lastDrawn = now;
        draw();
    }
}

void Progress::finish() {
    if (!shown)
        return;
    draw();
    std::fputc('\n', stderr);
}

std::string progressBarText(double fraction, const std::string &count, double elapsed,
                            std::optional<double> left) {
    constexpr int width = 30;
    // `fraction` must lie within 0 to 1: above it, width - filled goes negative and wraps to a
    // huge size_t. Rounding down keeps 0.999 at 29 marks and 99%.
    const int filled = int(fraction * width);
    char percent[16];
    std::snprintf(percent, sizeof percent, "%3d%%", int(fraction * 100));
    return "\rtannix-render [" + std::string(size_t(filled), '#') + std::string(size_t(width - filled), '-') +
           "] " + percent + "  " + count + wholeClockText(elapsed) + " elapsed  " +
           (left ? wholeClockText(*left) : "?") + " left";
}

void Progress::draw() {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double fraction = double(done) / double(total);
    // With 30 of 120 frames done in 10 s, 10 / 30 * 90 gives 30 s left; at 30 fps that is 0.10x
    // real time.
    const double left = done > 0 ? elapsed / double(done) * double(total - done) : 0.0;
    const double realTime = elapsed > 0 ? double(done) / fps / elapsed : 0.0;
    std::fprintf(stderr, "%s  %.2fx real time ", progressBarText(fraction, "", elapsed, left).c_str(),
                 realTime);
    std::fflush(stderr);
}
