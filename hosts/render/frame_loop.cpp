// frame_loop.cpp — the virtual clock is set from the frame count (not advanced by a rounded step), so that
// it never drifts from the music's time; each frame is read back from the offscreen display while the next is
// drawn, and handed on one Render later.
#include "frame_loop.h"

#include "contact_sheet.h"
#include "frame_writer.h"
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
#include "render/gl.h"
#include "scene/SceneDirector.h"
#include "scene/SceneRing.h"
#include "time_text.h"
#include "video_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace {

// One candidate for a scene's cell.
struct Picture {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    double spread = 0; // brightnessSpread
    double moment = 0; // seconds into the music
};

} // namespace

// Found by the scene's place in the ring rather than by counting presses, so that a label can never claim
// a scene the director is not showing.
int currentRingPosition() { return director ? ringPositionShown(*director) : 0; }

std::string currentSceneLabel() {
    const int position = currentRingPosition();
    return position > 0 ? std::to_string(position) + " " + sceneRing()[size_t(position - 1)].name : "?";
}

namespace {

// Where the GL thread's time went, for TANNIX_RENDER_STAGES.
struct DrawTimes {
    double draw = 0;     // the spectrum, the plug-in's Render and the driver's binning of the frame
    double raster = 0;   // waiting for the driver to finish drawing the frame
    double readBack = 0; // starting the read-back (for llvmpipe, the copy itself)
    double handOver = 0; // the frame before, from its pixel buffer on to the writer
    double waiting = 0;  // for the writer to free a buffer: its pace when it is the slower
};

bool stagesWanted() {
    const char *wanted = std::getenv("TANNIX_RENDER_STAGES");
    return wanted && *wanted && std::string(wanted) != "0";
}

// Seconds of each stage, and the share of the run it took, on stderr: outputs are not touched.
void sayStages(const DrawTimes &gl, const WriterTimes &writer, double total, long frames) {
    auto line = [&](const char *name, double seconds) {
        std::fprintf(stderr, "  %-34s %8.2f s %5.1f%%  %6.2f ms a frame\n", name, seconds,
                     total > 0 ? 100 * seconds / total : 0.0, frames > 0 ? 1000 * seconds / frames : 0.0);
    };
    std::fprintf(stderr, "tannix-render: %ld frames in %.2f s\n", frames, total);
    line("GL thread: draw", gl.draw);
    line("GL thread: wait for the rasteriser", gl.raster);
    line("GL thread: read-back", gl.readBack);
    line("GL thread: hand-over", gl.handOver);
    line("GL thread: wait for the writer", gl.waiting);
    line("writer: into the encoder's pipe", writer.video);
    line("writer: PNG files", writer.frames);
    line("writer: wait for a frame", writer.waiting);
}

} // namespace

int renderSequence(FrameRunner &runner, PixelReader &reader, double start, long frameCount,
                   ScheduleSteering &steering, VideoWriter *video, const std::string &framesDir,
                   Progress &progress, std::vector<ScheduledScene> &shown) {
    const bool timed = stagesWanted();
    const StageClock::time_point began = StageClock::now();
    DrawTimes times;
    FrameWriter writer(video, framesDir, reader.width(), reader.height());
    long handed = 0, released = 0;
    // A stop of the writer's, which it explains itself; an interrupt needs no words.
    auto writerStopped = [&] {
        if (interruptSignal() == 0)
            std::fprintf(stderr, "tannix-render: %s\n", writer.error().c_str());
        return 1;
    };
    // A buffer for the frame just drawn: the oldest one's frame, handed on, must have been written.
    auto makeRoom = [&] {
        const StageClock::time_point stage = StageClock::now();
        while (reader.inFlight() == reader.slots()) {
            if (writer.waitForWritten(released + 1) <= released)
                return false;
            reader.release();
            ++released;
        }
        times.waiting += secondsSince(stage);
        return true;
    };
    // The oldest frame read back and not yet handed on, to the writer.
    auto handOn = [&] {
        const StageClock::time_point stage = StageClock::now();
        const std::span<const uint8_t> pixels = reader.take();
        ++handed;
        if (pixels.size() != reader.frameBytes()) {
            std::fprintf(stderr, "tannix-render: the GL driver did not hand over frame %ld\n", handed);
            return false;
        }
        writer.push(pixels);
        progress.frameDone();
        times.handOver += secondsSince(stage);
        return true;
    };
    long started = 0;
    for (long frame = 0; frame < frameCount; ++frame) {
        if (interruptSignal() != 0)
            return 1;
        StageClock::time_point stage = StageClock::now();
        const double moment = start + runner.frameRate().moment(frame);
        steering.beforeFrame(*director, moment);
        runner.render(moment);
        if (frame == 0 || director->scenesStarted() != started)
            shown.push_back({moment, currentRingPosition()});
        started = director->scenesStarted();
        times.draw += secondsSince(stage);
        if (timed) {
            // Only to tell the two apart: the read-back waits for the drawing all the same.
            stage = StageClock::now();
            glFinish();
            times.raster += secondsSince(stage);
        }
        if (!makeRoom())
            return writerStopped();
        stage = StageClock::now();
        reader.begin();
        times.readBack += secondsSince(stage);
        // The frame before this one is handed on while the driver still finishes this one.
        if (reader.untaken() > 1 && !handOn())
            return 1;
    }
    while (reader.untaken() > 0)
        if (!handOn())
            return 1;
    if (!writer.finish())
        return writerStopped();
    progress.finish();
    if (video && !video->finish()) {
        std::fprintf(stderr, "tannix-render: the video could not be finished: %s\n", video->error().c_str());
        return 1;
    }
    if (timed)
        sayStages(times, writer.times(), secondsSince(began), handed);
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
                  currentSceneLabel() + ", " + wholeClockText(best.moment));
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
