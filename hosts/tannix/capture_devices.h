// capture_devices.h — which capture device the player listens to. The rules are pure functions of what the
// sound server (or, without one, SDL) reports, so that they can be checked without sound hardware.
//
// Sound servers offer what an output plays as a capture device of its own, its monitor. Listening to the
// monitor of the default output is what a person means by "visualise what the computer plays"; a
// microphone is the last resort. The server says which sink a source monitors; SDL only offers names, where
// a monitor shows as "Monitor of <output>".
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

// A source as the sound server describes it.
struct SoundSource {
    std::string name;        // the server's own, such as "alsa_output.pci-0000_00_1f.3.analog-stereo.monitor"
    std::string description; // what a person reads, such as "Monitor of Built-in Audio Analog Stereo"
    std::string monitorOf;   // the sink whose sound it carries; "" for a microphone, a line in, ...
};

// For --listen without --device: the name of the default sink's monitor, else of the first monitor, else
// nothing (the server's default source).
std::optional<std::string> sourceToListenTo(std::span<const SoundSource> sources,
                                            const std::string &defaultSink);

// For --device NAME: the source of exactly that name, else the only one of exactly that description, else
// the only one whose name or description contains it in any case. A monitor's description contains the
// description of its sink's own microphone ("Monitor of Built-in Audio" and "Built-in Audio"), so a
// description given whole must win over the parts of others.
DeviceMatch findSource(std::span<const SoundSource> sources, const std::string &wanted);

// The source's line in --list-devices: its name, its description, [monitor] for a monitor, and whether
// --listen picks it.
std::string sourceListing(const SoundSource &source, bool picked);
