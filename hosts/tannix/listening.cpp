// listening.cpp — the choice between the sound server and SDL, and the lines that tell the person which
// device is listened to. The rules of choosing live in capture_devices.h.
#include "listening.h"

#include "capture_devices.h"
#include "capture_source.h"
#include "ending_errors.h"
#include "exit_status.h"
#include "server_capture.h"
#include "sound_server.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

using namespace exitStatus;

namespace {

// Listing and listening both try the sound server first and turn to SDL's capture devices when the
// connection fails, saying why on stdout. When listening, a default is picked by rule, a device
// named in the options replaces it, and the opened source is handed to the caller. Failures go
// through complain, which keeps the line for the ending box and passes the status back.
int complain(const std::string &message, int status) {
    sayEndingError(message);
    return status;
}

int listServerSources(const SoundServer &server) {
    const ServerSnapshot now = server.snapshot();
    const std::optional<std::string> picked = sourceToListenTo(now.sources, now.defaultSink);
    std::printf("Sources of the sound server (%s):\n", now.serverName.c_str());
    // A name never equals an empty `picked`, so without a monitor no line is marked.
    for (const SoundSource &source : now.sources)
        std::printf("%s\n", sourceListing(source, source.name == picked).c_str());
    if (now.sources.empty())
        std::printf("  none\n");
    else if (!picked)
        std::printf("  (no monitor: --listen takes the default source, '%s')\n", now.defaultSource.c_str());
    return done;
}

int listSdlDevices() {
    if (SDL_Init(SDL_INIT_AUDIO) != 0)
        return complain(std::string("no sound: ") + SDL_GetError(), failed);
    const std::vector<std::string> names = captureDeviceNames();
    // The same choice as in listenThroughSdl, so the marked name is the one opened when no device
    // is named.
    const std::optional<std::string> picked = monitorToListenTo(names, defaultDeviceName(false));
    std::printf("Capture devices (SDL audio driver %s):\n", SDL_GetCurrentAudioDriver());
    for (const std::string &name : names)
        std::printf("  %s%s\n", name.c_str(), name == picked ? "    (what --listen picks)" : "");
    if (names.empty())
        std::printf("  none\n");
    // All of SDL can stop here: main lists devices before its own SDL_Init and ends with this
    // status.
    SDL_Quit();
    return done;
}

// `status` is written only where the result is null; on success it keeps the caller's value.
std::unique_ptr<AudioSource> listenToServer(std::unique_ptr<SoundServer> server, const PlayerOptions &options,
                                            int &status) {
    const ServerSnapshot now = server->snapshot();
    std::optional<std::string> source = sourceToListenTo(now.sources, now.defaultSink);
    // The server's default source stands in when no monitor was picked. An empty default name
    // leaves `source` unset, and open() is given no name.
    if (!source && !now.defaultSource.empty())
        source = now.defaultSource;
    if (options.device) {
        const DeviceMatch match = findSource(now.sources, *options.device);
        if (!match.name) {
            // A device that cannot be matched is badInput, as the command line must change; one
            // that matches but does not open is failed.
            status = complain(match.error, badInput);
            return nullptr;
        }
        source = match.name;
    }
    // The capture takes over the connection, so `server` is not to be used from here on; the
    // snapshot was taken before.
    auto capture = std::make_unique<ServerCapture>(std::move(server));
    std::string error;
    // The second argument is true only when the options name no device, which tells open() a
    // default from an explicit request.
    if (!capture->open(source, !options.device, error)) {
        status = complain("cannot listen to " + capture->deviceLabel() + ": " + error, failed);
        return nullptr;
    }
    std::printf("tannix: listening to %s\n", capture->deviceLabel().c_str());
    return capture;
}

std::unique_ptr<AudioSource> listenThroughSdl(const PlayerOptions &options, int &status) {
    // The failure paths below do not stop the audio subsystem themselves: main calls quitSdl when
    // it gets no source.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        status = complain(std::string("cannot listen: no sound: ") + SDL_GetError(), failed);
        return nullptr;
    }
    const std::vector<std::string> names = captureDeviceNames();
    std::optional<std::string> device = monitorToListenTo(names, defaultDeviceName(false));
    if (options.device) {
        const DeviceMatch match = findCaptureDevice(names, *options.device);
        if (!match.name) {
            status = complain(match.error, badInput);
            return nullptr;
        }
        device = match.name;
    }
    auto capture = std::make_unique<CaptureSource>();
    std::string error;
    if (!capture->open(device, error)) {
        // `device` is still empty when the rules picked nothing and none was named, so the message
        // needs words in place of a name.
        const std::string which = device ? "'" + *device + "'" : "the default capture device";
        status = complain("cannot listen to " + which + ": " + error, failed);
        return nullptr;
    }
    std::printf("tannix: listening to %s\n", capture->deviceLabel().c_str());
    return capture;
}

} // namespace

int listDevices() {
    std::string why;
    if (const std::unique_ptr<SoundServer> server = SoundServer::connect(serverPatience, why))
        return listServerSources(*server);
    std::printf("tannix: no sound server (%s); the capture devices are SDL's\n", why.c_str());
    return listSdlDevices();
}

std::unique_ptr<AudioSource> openListening(const PlayerOptions &options, int &status) {
    std::string why;
    // Once a server has connected, its result is final: a failure in listenToServer ends the
    // attempt and does not fall back to SDL.
    if (std::unique_ptr<SoundServer> server = SoundServer::connect(serverPatience, why))
        return listenToServer(std::move(server), options, status);
    std::printf("tannix: no sound server (%s); listening through SDL's audio driver\n", why.c_str());
    return listenThroughSdl(options, status);
}
