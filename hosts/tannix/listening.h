// listening.h — what --listen, --device and --list-devices do. The sound server's own sources come first:
// its monitors are what "what the computer plays" means, and SDL's capture list leaves them out. Where no
// sound server answers quickly, SDL's capture devices stand in, and the player says so in one line.
#pragma once

#include "audio_source.h"
#include "options.h"

#include <memory>

// How long the player waits for a sound server before it takes SDL's capture instead (each of connecting
// and listing its sources). A server on this machine answers in milliseconds.
inline constexpr double serverPatience = 1.0; // seconds

// Lists the capture devices on stdout; the exit status.
int listDevices();

// What the options ask to listen to, opened; or nothing, with the exit status in `status` after one line
// on stderr. SDL's event queue is running; its audio is started only where no sound server answers.
std::unique_ptr<AudioSource> openListening(const PlayerOptions &options, int &status);
