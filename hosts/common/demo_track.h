// demo_track.h — the built-in demo track: about 90 seconds of music synthesised here, so that the programs
// have something to show with no input file and no downloaded music. Kick, snare, hi-hats, a bass line and
// pads at 120 beats a minute, in sections chosen to walk the plug-in through its whole range: a quiet intro,
// a build, a loud middle, a breakdown with no drums, a second build and the loudest ending, then a final hit.
// The same samples on every call and every machine (no random source but its own).
#pragma once

#include "audio_clip.h"
#include "music_source.h"

#include <memory>

#include <span>

struct DemoSection {
    const char *name;
    double start, end; // seconds
    bool loud;
};

// 44100 Hz stereo.
AudioClip makeDemoTrack();

// The demo track as a music source, as the hosts play it: made once per process, on the first call, and
// shared by every source of it.
std::unique_ptr<MusicSource> openDemoTrack();

// The sections in order, covering the whole track.
std::span<const DemoSection> demoTrackSections();

// A moment a few seconds into the loud middle: where the contact sheet looks at each scene by default.
inline constexpr double demoTrackLoudMoment = 26.0;
// Late in the quiet intro, and the build into the loud middle.
inline constexpr double demoTrackQuietMoment = 10.0;
inline constexpr double demoTrackBuildMoment = 17.0;
