// audio_device_release.h — closing an SDL audio device without waiting on it for long.
//
// SDL joins a device's thread when it closes the device, and a thread stuck in a stalled device (a sound
// server that stopped asking for sound, a capture source that delivers nothing) never comes back: closing
// would hang the player on its way out. So the device is closed on a thread of its own, and when that has
// not finished within a short time the device is left behind, its callback paused, for the end of the
// process to release. SDL_Quit would close such a device a second time and wait on it too, so the player
// skips it once a device was left behind.
#pragma once

#include <SDL.h>

// How long a close may take before the device is left behind: a healthy device closes within two of its
// buffers (tens of milliseconds).
inline constexpr double releasePatience = 0.3; // seconds

// Pauses the device (its callback is not called again once this returns) and closes it, or leaves it.
void releaseAudioDevice(SDL_AudioDeviceID device);

// True once a device was left behind.
bool audioDeviceAbandoned();

// SDL_Quit, unless a device was left behind: then SDL's other parts are left to the end of the process too.
void quitSdl();
