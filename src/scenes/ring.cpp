// ring.cpp — the ring of scenes the plug-in plays: one line per ring position, in order.
// The director builds them from this table in this order, so the order of lines is the order of play.
#include "scene/SceneRing.h"

#include <array>

namespace {

const std::array<SceneEntry, 0> ring = {};

} // namespace

std::span<const SceneEntry> sceneRing() { return ring; }
