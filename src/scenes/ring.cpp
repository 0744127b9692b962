// ring.cpp — the ring of scenes the plug-in plays: one line per ring position, in order.
// The director builds them from this table in this order, so the order of lines is the order of play.
#include "scene/SceneRing.h"

#include "scenes/CubeLatticeScene.h"
#include "scenes/CubeStackScene.h"
#include "scenes/MetaballScene.h"
#include "scenes/OverlayStackScene.h"
#include "scenes/PanelTunnelScene.h"
#include "scenes/PetalFanScene.h"
#include "scenes/SquareTunnelScene.h"
#include "scenes/TunnelScene.h"

namespace {

const SceneEntry ring[] = {
    {"CubeStackScene",
     [](const SceneArgs &a) { return makeScene<CubeStackScene>(a.duration, a.width, a.height); }},
    {"MetaballScene",
     [](const SceneArgs &a) { return makeScene<MetaballScene>(a.duration, 4.0f, a.width, a.height, 0); }},
    {"TunnelScene",
     [](const SceneArgs &a) { return makeScene<TunnelScene>(a.duration, a.scripts, a.width, a.height); }},
    {"SquareTunnelScene",
     [](const SceneArgs &a) { return makeScene<SquareTunnelScene>(a.duration, a.width, a.height); }},
    {"OverlayStackScene",
     [](const SceneArgs &a) { return makeScene<OverlayStackScene>(a.duration, a.width, a.height); }},
    {"CubeLatticeScene",
     [](const SceneArgs &a) { return makeScene<CubeLatticeScene>(a.duration, a.width, a.height); }},
    {"PanelTunnelScene",
     [](const SceneArgs &a) { return makeScene<PanelTunnelScene>(a.duration, 0, a.width, a.height); }},
    {"PetalFanScene",
     [](const SceneArgs &a) { return makeScene<PetalFanScene>(a.duration, a.width, a.height); }},
};

} // namespace

std::span<const SceneEntry> sceneRing() { return ring; }
