// capture_source.cpp — the callback keeps a ring of the newest samples; each frame copies out the last
// window of it and analyses that.
#include "capture_source.h"

#include "capture_devices.h"

#include <algorithm>
#include <cstdio>

CaptureSource::CaptureSource()
    : ring(size_t(ringFrames * channels)), newest(size_t(SpectrumAnalyser::fftSize * channels)) {}

CaptureSource::~CaptureSource() { close(); }

bool CaptureSource::open(const std::optional<std::string> &wanted, std::string &error) {
    close();
    SDL_AudioSpec spec = {};
    spec.freq = sampleRate;
    spec.format = AUDIO_F32SYS;
    spec.channels = channels;
    spec.samples = 512;
    spec.callback = receive;
    spec.userdata = this;
    SDL_AudioSpec obtained = {};
    device = SDL_OpenAudioDevice(wanted ? wanted->c_str() : nullptr, 1, &spec, &obtained, 0);
    if (device == 0) {
        error = SDL_GetError();
        return false;
    }
    name = wanted ? *wanted : defaultDeviceName(true);
    onDefault = !wanted;
    return true;
}

std::string CaptureSource::deviceLabel() const {
    return name.empty() ? "the default capture device" : "'" + name + "'";
}

void CaptureSource::close() {
    if (device)
        SDL_CloseAudioDevice(device);
    device = 0;
    name.clear();
}

void CaptureSource::start() {
    watch = SignalWatch(clock.seconds());
    if (device)
        SDL_PauseAudioDevice(device, 0);
}

void CaptureSource::receive(void *self, Uint8 *stream, int bytes) {
    CaptureSource &source = *static_cast<CaptureSource *>(self);
    const float *samples = reinterpret_cast<const float *>(stream);
    const size_t count = size_t(bytes) / sizeof(float);
    source.watch.hear({samples, count}, source.clock.seconds());
    for (size_t i = 0; i + channels <= count; i += channels) {
        float *slot = source.ring.data() + (source.received % ringFrames) * channels;
        std::copy(samples + i, samples + i + channels, slot);
        ++source.received;
    }
}

void CaptureSource::fill(winampVisModule &vis) {
    if (device && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED)
        replaceLostDevice(); // in case the removal event never comes
    const int64_t window = SpectrumAnalyser::fftSize;
    std::fill(newest.begin(), newest.end(), 0.0f);
    if (device)
        SDL_LockAudioDevice(device);
    for (int64_t frame = std::max<int64_t>(0, received - window); frame < received; ++frame)
        std::copy_n(ring.data() + (frame % ringFrames) * channels, channels,
                    newest.data() + (frame - (received - window)) * channels);
    const bool quiet = watch.quiet(clock.seconds());
    if (device)
        SDL_UnlockAudioDevice(device);
    analyser.analyse(newest.data(), size_t(window), channels, vis);
    watchSignal(quiet);
}

std::string CaptureSource::titleNote() const {
    if (!device)
        return "no capture device";
    return reportedQuiet ? "no signal" : "";
}

void CaptureSource::watchSignal(bool quiet) {
    if (!device)
        return;
    if (quiet && !reportedQuiet)
        std::fprintf(stderr, "tannix: nothing heard from %s for %g seconds; is anything playing?\n",
                     deviceLabel().c_str(), SignalWatch::patience);
    if (!quiet && reportedQuiet)
        std::fprintf(stderr, "tannix: sound from %s again\n", deviceLabel().c_str());
    reportedQuiet = quiet;
}

void CaptureSource::handleEvent(const SDL_Event &event) {
    if (event.type == SDL_AUDIODEVICEREMOVED && event.adevice.iscapture && device &&
        event.adevice.which == device)
        replaceLostDevice();
    if (event.type == SDL_AUDIODEVICEADDED && event.adevice.iscapture && !device) {
        std::string error;
        if (open(std::nullopt, error)) {
            std::fprintf(stderr, "tannix: listening to %s\n", deviceLabel().c_str());
            start();
        }
    }
}

void CaptureSource::replaceLostDevice() {
    const std::string lost = deviceLabel();
    const bool wasDefault = onDefault;
    close();
    std::string error;
    if (wasDefault) {
        std::fprintf(stderr, "tannix: the capture device %s went away; waiting for another\n", lost.c_str());
    } else if (open(std::nullopt, error)) {
        std::fprintf(stderr, "tannix: the capture device %s went away; listening to %s instead\n",
                     lost.c_str(), deviceLabel().c_str());
        start();
    } else {
        std::fprintf(stderr,
                     "tannix: the capture device %s went away, and the default one cannot be opened (%s); "
                     "waiting for another\n",
                     lost.c_str(), error.c_str());
    }
    reportedQuiet = false;
}
