// ring.cpp — the ring of scenes the plug-in plays: one line per ring position, in order.
// The director builds them from this table in this order, so the order of lines is the order of play.
#include "scene/SceneRing.h"

#include "scenes/BoxFanScene.h"
#include "scenes/CubeLatticeScene.h"
#include "scenes/CubeSpiralScene.h"
#include "scenes/CubeStackScene.h"
#include "scenes/DiscColumnScene.h"
#include "scenes/DiscRosetteScene.h"
#include "scenes/DiscTunnelScene.h"
#include "scenes/FountainScene.h"
#include "scenes/GateCorridorScene.h"
#include "scenes/KaleidoscopeScene.h"
#include "scenes/MessageScene.h"
#include "scenes/MetaballLatticeScene.h"
#include "scenes/MetaballScene.h"
#include "scenes/ModelShellScene.h"
#include "scenes/NestedCubeScene.h"
#include "scenes/OverlayStackScene.h"
#include "scenes/PanelTunnelScene.h"
#include "scenes/PetalFanScene.h"
#include "scenes/QuadSwarmScene.h"
#include "scenes/RibbonBloomScene.h"
#include "scenes/RibbonCarouselScene.h"
#include "scenes/SparkSwarmScene.h"
#include "scenes/SquareTunnelScene.h"
#include "scenes/StrandStarScene.h"
#include "scenes/TileCorkscrewScene.h"
#include "scenes/TileSpiralScene.h"
#include "scenes/TileTrailScene.h"
#include "scenes/TunnelScene.h"
#include "scenes/WireBlobScene.h"

namespace {

// Pairs each scene's name with a captureless function that builds the scene from a SceneArgs, and
// hands the table out as a read-only span. Filling the table builds no scene: makeScene runs only
// when an entry's function is called, so the values in the SceneArgs of that call are the ones
// used. Each function picks out what its scene needs. Duration, width and height go to every
// scene, while scripts, meshes and the model go only to some, and a few constants are fixed here.
// A new scene needs its include and an entry, whose place shifts the index of each entry after it.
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
    {"TileSpiralScene",
     [](const SceneArgs &a) { return makeScene<TileSpiralScene>(a.duration, a.width, a.height); }},
    {"TileCorkscrewScene",
     [](const SceneArgs &a) { return makeScene<TileCorkscrewScene>(a.duration, a.width, a.height); }},
    {"TileTrailScene",
     [](const SceneArgs &a) { return makeScene<TileTrailScene>(a.duration, a.width, a.height); }},
    {"BoxFanScene", [](const SceneArgs &a) { return makeScene<BoxFanScene>(a.duration, a.width, a.height); }},
    {"RibbonBloomScene",
     [](const SceneArgs &a) {
         // Scripts and meshes go between the duration and the size, in that order. The arguments
         // are matched by position, so a change to this scene's parameter list has to be repeated
         // here. TunnelScene above takes the scripts alone, without the meshes.
         return makeScene<RibbonBloomScene>(a.duration, a.scripts, a.meshes, a.width, a.height);
     }},
    {"QuadSwarmScene",
     [](const SceneArgs &a) { return makeScene<QuadSwarmScene>(a.duration, a.width, a.height); }},
    {"MetaballLatticeScene",
     [](const SceneArgs &a) { return makeScene<MetaballLatticeScene>(a.duration, a.width, a.height); }},
    {"PanelTunnelScene",
     [](const SceneArgs &a) { return makeScene<PanelTunnelScene>(a.duration, 0, a.width, a.height); }},
    {"PetalFanScene",
     [](const SceneArgs &a) { return makeScene<PetalFanScene>(a.duration, a.width, a.height); }},
    {"GateCorridorScene",
     [](const SceneArgs &a) {
         // Takes the same five arguments as RibbonBloomScene, though the scenes between the two
         // need only the duration and size, at most with a constant added.
         return makeScene<GateCorridorScene>(a.duration, a.scripts, a.meshes, a.width, a.height);
     }},
    {"KaleidoscopeScene",
     [](const SceneArgs &a) {
         return makeScene<KaleidoscopeScene>(a.duration, a.scripts, a.meshes, a.width, a.height);
     }},
    {"FountainScene",
     [](const SceneArgs &a) { return makeScene<FountainScene>(a.duration, a.width, a.height); }},
    {"DiscTunnelScene",
     [](const SceneArgs &a) { return makeScene<DiscTunnelScene>(a.duration, a.width, a.height); }},
    {"DiscColumnScene",
     [](const SceneArgs &a) { return makeScene<DiscColumnScene>(a.duration, a.width, a.height); }},
    {"DiscRosetteScene",
     [](const SceneArgs &a) { return makeScene<DiscRosetteScene>(a.duration, a.width, a.height); }},
    {"MessageScene",
     [](const SceneArgs &a) { return makeScene<MessageScene>(a.duration, a.width, a.height); }},
    {"WireBlobScene",
     [](const SceneArgs &a) {
         // First of five entries in a row that pass both scripts and meshes; the run ends with
         // CubeSpiralScene, and SparkSwarmScene after it goes back to duration and size.
         return makeScene<WireBlobScene>(a.duration, a.scripts, a.meshes, a.width, a.height);
     }},
    {"StrandStarScene",
     [](const SceneArgs &a) {
         return makeScene<StrandStarScene>(a.duration, a.scripts, a.meshes, a.width, a.height);
     }},
    {"RibbonCarouselScene",
     [](const SceneArgs &a) {
         return makeScene<RibbonCarouselScene>(a.duration, a.scripts, a.meshes, a.width, a.height);
     }},
    {"NestedCubeScene",
     [](const SceneArgs &a) {
         return makeScene<NestedCubeScene>(a.duration, a.scripts, a.meshes, a.width, a.height);
     }},
    {"CubeSpiralScene",
     [](const SceneArgs &a) {
         return makeScene<CubeSpiralScene>(a.duration, a.scripts, a.meshes, a.width, a.height);
     }},
    {"SparkSwarmScene",
     [](const SceneArgs &a) { return makeScene<SparkSwarmScene>(a.duration, a.width, a.height); }},
    {"ModelShellScene",
     [](const SceneArgs &a) {
         // The only entry that passes the model, placed after the meshes and before the size. It
         // is also the last of the 29 entries, at index 28, so an entry added below it moves the
         // end of the ring.
         return makeScene<ModelShellScene>(a.duration, a.scripts, a.meshes, a.model, a.width, a.height);
     }},
};

} // namespace

// The span takes its length from the array's type, so adding or removing an entry leaves no count
// to update. It copies nothing: it views an array with static storage, so callers may keep it for
// as long as the program runs, and the const element type stops them from changing an entry.
std::span<const SceneEntry> sceneRing() { return ring; }
