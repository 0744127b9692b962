// frame_loop.cpp — the virtual clock is set from the frame count (not advanced by a rounded step), so that
// it never drifts from the music's time; each frame is read back from the offscreen display while the next is
// drawn, and handed on one Render later.
#include "frame_loop.h"

#include "contact_sheet.h"
#include "output_file.h"
#include "platform/platform.h"
#include "plugin/display.h"
#include "plugin/display_egl.h"
#include "plugin/frame.h"
#include "plugin/module.h"
#include "plugin/pixel_reader.h"
#include "plugin/vis.h"
#include "png_writer.h"
#include "progress.h"
#include "scene/SceneDirector.h"
#include "scene/SceneRing.h"
#include "video_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <span>

namespace {

std::string framePath(const std::string &dir, long frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05ld.png", frame);
    return (std::filesystem::path(dir) / name).string();
}

// Frames go into a folder that appears only when the run is complete, so each is written in place.
// One candidate for a scene's cell.
struct Picture {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    double spread = 0; // brightnessSpread
    double moment = 0; // seconds into the music
};

// "0:26"
std::string minutesAndSeconds(double seconds) {
    const long whole = std::lround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

bool writeFrame(const std::string &path, int width, int height, const std::vector<uint8_t> &rgb) {
    if (!writePng(path, width, height, rgb)) {
        std::fprintf(stderr, "tannix-render: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

// Found by the scene's place in the ring rather than by counting presses, so that a label can never claim
// a scene the director is not showing.
int currentRingPosition() { return director ? ringPositionShown(*director) : 0; }

std::string currentSceneLabel() {
    const int position = currentRingPosition();
    return position > 0 ? std::to_string(position) + " " + sceneRing()[size_t(position - 1)].name : "?";
}

FrameRunner::FrameRunner(winampVisModule &vis, FrameRate fps, MusicSource *music, SyntheticSignal signal)
    : vis(vis), rate(fps), signal(signal) {
    if (music)
        spectrum.emplace(*music);
}

void FrameRunner::render(double seconds, bool rightDown) {
    if (spectrum)
        spectrum->fill(vis, seconds);
    else
        fillSyntheticSignal(vis, signal, seconds);
    display.keyState[vkRight] = rightDown ? 1 : 0;
    vis.Render(&vis);
    display.keyState[vkRight] = 0;
    platform::advanceVirtualClock(rate.microsecondsAt(frames + 1) - rate.microsecondsAt(frames));
    ++frames;
}

namespace {

// The oldest frame in flight into the video and the frames folder; `frame` counts from 1.
bool deliverFrame(PixelReader &reader, long frame, VideoWriter *video, const std::string &framesDir,
                  Progress &progress) {
    const std::span<const uint8_t> pixels = reader.take();
    bool written = !pixels.empty();
    if (!written)
        std::fprintf(stderr, "tannix-render: the GL driver did not hand over frame %ld\n", frame);
    if (written && video && !video->write(pixels)) {
        std::fprintf(stderr, "tannix-render: the video stopped: %s\n", video->error().c_str());
        written = false;
    }
    if (written && !framesDir.empty())
        written = writeFrame(framePath(framesDir, frame), reader.width(), reader.height(),
                             topDownRgb(pixels, reader.width(), reader.height(), reader.layout()));
    reader.release();
    if (written)
        progress.frameDone();
    return written;
}

} // namespace

int renderSequence(FrameRunner &runner, PixelReader &reader, double start, long frameCount,
                   ScheduleSteering &steering, VideoWriter *video, const std::string &framesDir,
                   Progress &progress, std::vector<ScheduledScene> &shown) {
    long delivered = 0;
    long started = 0;
    for (long frame = 0; frame < frameCount; ++frame) {
        if (interruptSignal() != 0)
            return 1;
        const double moment = start + double(frame) / runner.fps();
        steering.beforeFrame(*director, moment);
        runner.render(moment);
        if (frame == 0 || director->scenesStarted() != started)
            shown.push_back({moment, currentRingPosition()});
        started = director->scenesStarted();
        reader.begin();
        // The frame before this one is handed on while the driver still finishes this one.
        if (reader.inFlight() > 1 && !deliverFrame(reader, ++delivered, video, framesDir, progress))
            return 1;
    }
    while (reader.inFlight() > 0)
        if (!deliverFrame(reader, ++delivered, video, framesDir, progress))
            return 1;
    progress.finish();
    if (video && !video->finish()) {
        std::fprintf(stderr, "tannix-render: the video could not be finished: %s\n", video->error().c_str());
        return 1;
    }
    return 0;
}

long laterPlayFrames(long framesPerPlay) { return std::max(1L, framesPerPlay / 3); }

int renderContactSheet(FrameRunner &runner, const std::vector<double> &starts, long framesPerPlay,
                       const std::string &sheetPath, Progress &progress) {
    const std::span<const SceneEntry> ring = sceneRing();
    int frameWidth = 0, frameHeight = 0, thumbWidth = 0, thumbHeight = 0;
    surfaceSize(frameWidth, frameHeight);
    thumbnailSize(frameWidth, frameHeight, thumbWidth, thumbHeight);
    ContactSheet sheet(6, thumbWidth, thumbHeight);
    for (size_t scene = 0; scene < ring.size(); ++scene) {
        Picture best;
        for (size_t play = 0; play < starts.size(); ++play) {
            // The scene runs on from one play to the next, so after the first a third of the frames brings
            // the level to the music of the new moment; each picture still shows the moment a whole play
            // after its start.
            const long frames = play == 0 ? framesPerPlay : laterPlayFrames(framesPerPlay);
            const double start = starts[play] + double(framesPerPlay - frames) / runner.fps();
            for (long frame = 0; frame < frames; ++frame) {
                if (interruptSignal() != 0)
                    return 1;
                runner.render(start + double(frame) / runner.fps());
                progress.frameDone();
            }
            Picture picture;
            picture.pixels = readFrame(picture.width, picture.height);
            picture.spread = brightnessSpread(picture.pixels);
            picture.moment = starts[play] + double(framesPerPlay) / runner.fps();
            if (best.pixels.empty() || picture.spread > best.spread)
                best = std::move(picture);
        }
        sheet.add(best.pixels, best.width, best.height,
                  currentSceneLabel() + ", " + minutesAndSeconds(best.moment));
        runner.render(starts.back() + double(framesPerPlay) / runner.fps(), true); // on to the next scene
        progress.frameDone();
    }
    progress.finish();
    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = sheet.pixels(width, height);
    if (!writePng(sheetPath, width, height, pixels)) {
        std::fprintf(stderr, "tannix-render: cannot write %s\n", sheetPath.c_str());
        return 1;
    }
    return 0;
}
