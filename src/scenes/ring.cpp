// ring.cpp — the ring of scenes the plug-in plays: one line per ring position, in order.
// The director builds them from this table in this order, so the order of lines is the order of play.
#include "scene/SceneRing.h"

#include "scenes/CubeStackScene.h"
#include "scenes/MetaballScene.h"
#include "scenes/TunnelScene.h"

#include <array>

namespace {

const SceneEntry ring[] = {
    {"CubeStackScene",
     [](const SceneArgs &a) { return makeScene<CubeStackScene>(a.duration, a.width, a.height); }},
};

} // namespace

std::span<const SceneEntry> sceneRing() { return ring; }
