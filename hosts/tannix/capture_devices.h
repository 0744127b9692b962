// capture_devices.h — which capture device the player listens to. The rules are pure functions of the names
// SDL reports, so that they can be checked without sound hardware.
//
// Sound servers offer what an output plays as a capture device of its own, named "Monitor of <output>".
// Listening to the monitor of the default output is what a person means by "visualise what the computer
// plays"; a microphone is the last resort.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

// The capture devices SDL's audio driver knows. SDL's audio must be started.
std::vector<std::string> captureDeviceNames();
// The name of the default output (or, with `capture`, the default capture device); "" when the driver
// cannot say.
std::string defaultDeviceName(bool capture);

// For --listen without --device: the monitor of the default output, else the first monitor, else nothing
// (SDL's default capture device).
std::optional<std::string> monitorToListenTo(std::span<const std::string> names,
                                             const std::string &defaultOutput);

struct DeviceMatch {
    std::optional<std::string> name;
    std::string error; // one line when no single device matches
};

// For --device NAME: the device of exactly that name, else the only one whose name contains it in any case.
DeviceMatch findCaptureDevice(std::span<const std::string> names, const std::string &wanted);
