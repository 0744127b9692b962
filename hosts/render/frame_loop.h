// frame_loop.h — the renderer's frames, drawn by a FrameRunner (frame_runner.h) one frame per frame of the
// video, read back and handed to the writer thread; and the contact sheet's search for each scene's picture.
#pragma once

#include "frame_runner.h"
#include "scene_schedule.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct winampVisModule;
class PixelReader;
class Progress;
class VideoWriter;

// The ring position (1 on) of the scene the director is showing; 0 before Init or on an empty ring.
int currentRingPosition();
// That position and the scene's name, "13 Tunnel", or "?".
std::string currentSceneLabel();

// Frames read back and not yet written that the frame path holds at most, each in a pixel buffer of the
// PixelReader's: slack enough for a frame that draws or encodes slowly, few enough to cost little memory.
inline constexpr int framesInFlight = 4;

// The frames from `start`, one every 1/fps seconds, read back through `reader` (with framesInFlight slots)
// and written on a thread of their own into the video and/or the frames folder (each may be absent), the
// director kept on the schedule by `steering`. Each scene the director starts is added to `shown` with the
// moment of its first frame and the ring position the director shows there: what was rendered, as the
// director tells it. Returns the exit status: 0, or 1 after saying on stderr what failed.
int renderSequence(FrameRunner &runner, PixelReader &reader, double start, long frameCount,
                   ScheduleSteering &steering, VideoWriter *video, const std::string &framesDir,
                   Progress &progress, std::vector<ScheduledScene> &shown);

// Every scene of the ring played up to the moment `framesPerPlay` frames after each of `starts` in turn
// (the whole play for the first, the last third of it for the others, the scene running on between them),
// and of the last frames of its plays the one with the most to see (the widest spread of brightness) into a
// sheet written to sheetPath, labelled with the scene and the moment of the music. Returns the exit status
// as renderSequence does.
// How many frames the contact sheet's later plays of a scene take.
long laterPlayFrames(long framesPerPlay);

int renderContactSheet(FrameRunner &runner, const std::vector<double> &starts, long framesPerPlay,
                       const std::string &sheetPath, Progress &progress);
