// scene_title.h — a scene as a person reads it: its ring position and its class name put into words, as
// the player's window title and overlay show it ("12 Quad swarm").
#pragma once

#include <string>
#include <string_view>

// "QuadSwarmScene" → "Quad swarm": the words of a scene class's name, the first capitalised, without the
// "Scene" every one ends in.
std::string sceneWords(std::string_view className);

// "12 Quad swarm" for ring position 12, from 1; "" for a position outside the ring.
std::string sceneTitle(int position);
