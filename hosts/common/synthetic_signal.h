// synthetic_signal.h — music for hosts that have none: fills the module record's spectrum and waveform the
// way a player would, from a signal made up on the spot. Deterministic, and it never draws from the plug-in's
// random source, so that the scenes see the same random numbers with or without it.
#pragma once

#include <optional>
#include <string>

struct winampVisModule;

enum class SyntheticSignal {
    silent, // all spectrum bytes 0, a flat waveform
    loud,   // a strong, steady bass: the level meter reads its top
    beat,   // a kick drum at 120 beats a minute over a soft bed: the level rises and falls
};

std::optional<SyntheticSignal> parseSyntheticSignal(const std::string &name);

// Fills both channels for the moment `seconds` into the signal.
void fillSyntheticSignal(winampVisModule &vis, SyntheticSignal signal, double seconds);
