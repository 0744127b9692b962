// reference_frames.h — the pictures the reference test keeps: every scene of the ring drawn alone, 160 × 120,
// at a quiet and a loud moment of the built-in demo track, under the virtual clock and a fixed random state,
// so that the same build on the same machine draws the same bytes every time.
//
// Each scene is reached the cheapest deterministic way: the plug-in's Init (its resources and display state),
// then the scene built afresh from its ring entry at the small size and started from a fixed random state,
// then run frame by frame as the director runs it (frame timer, advance, update, draw). None of the scenes
// before it in the ring runs, so a picture depends on its own scene only: a scene added to or moved in the
// ring, or a constructor that takes random numbers, leaves every other scene's pictures as they were. What it
// does not show is the state one scene hands the next in ring order; the ring-order GL test covers that.
#pragma once

#include "scene/SceneRing.h"

struct winampVisModule;

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int referenceWidth = 160, referenceHeight = 120;

struct ReferenceMoment {
    const char *name; // in the picture's file name
    double seconds;   // the moment of the demo track the picture shows
};

// The intro, where the level sits near 20, and the loud middle, where it sits above 100. Some scenes show
// little at the loud one (the metaballs leave their grid, the first scene's cubes fly past the viewer); their
// quiet picture still shows their objects.
// clang-format off
inline constexpr ReferenceMoment referenceMoments[] = {{"quiet", 8.0}, {"loud", 26.0}};
// clang-format on

// The reference-sized corner of the frame drawn last, as RGB, top row first.
std::vector<uint8_t> readReferenceView();

// The plug-in started as the GL tests start it, for the life of the object: 640 × 480 from the settings, the
// start-up question answered No, a virtual clock; then the view narrowed to the reference size. vis is null
// when Init failed.
class StartedPlugin {
  public:
    StartedPlugin();
    ~StartedPlugin();
    StartedPlugin(const StartedPlugin &) = delete;
    StartedPlugin &operator=(const StartedPlugin &) = delete;

    winampVisModule *vis = nullptr;
};

// "CubeStackScene-quiet.png": by the scene's name, not its ring position, which moves as scenes join.
std::string referenceFileName(const SceneEntry &entry, const ReferenceMoment &moment);

// The scene's picture at the moment, as RGB, top row first, referenceWidth × referenceHeight: the plug-in
// started afresh (as the GL tests start it: 640 × 480, a virtual clock, the start-up question answered), the
// scene built and started, and run for the two seconds of the demo track that end at the moment. Empty when
// the plug-in could not start. A start of its own for every picture, because a scene's second run inherits
// what its first left in the GL context and may look different: each picture depends on its scene and its
// moment only. The test and the program that makes the references both call this.
std::vector<uint8_t> renderReferencePicture(const SceneEntry &entry, const ReferenceMoment &moment);
