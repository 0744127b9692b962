// capture_source.cpp — the callback keeps the newest samples; each frame copies out the last window of them
// and analyses that.
#include "capture_source.h"

#include "audio_device_release.h"
#include "capture_devices.h"

#include <cstdio>

// Feeds the visualisation from one SDL capture device. SDL's audio thread delivers samples through
// receive into sound; each frame, fill copies the newest window out under the device's lock and
// analyses the copy. A device must be opened and then started, since it opens paused. A device of
// 0 means none is open, the state in which handleEvent takes up the next capture device to appear.
CaptureSource::CaptureSource() : newest(size_t(SpectrumAnalyser::fftSize * channels)) {}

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
    // The final 0 allows no change of format, so SDL converts whatever the hardware gives and
    // receive can count on interleaved floats in two channels.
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
    // Does nothing for device 0, so closing twice, or before any open, is harmless.
    releaseAudioDevice(device);
    device = 0;
    name.clear();
}

// A device opens paused: its callback does not run until the end of this function.
void CaptureSource::start() {
    // The ring is cleared without the lock, so this has to come before the callback is let run.
    sound.restart(clock.seconds());
    if (device)
        SDL_PauseAudioDevice(device, 0);
}

void CaptureSource::receive(void *self, Uint8 *stream, int bytes) {
    CaptureSource &source = *static_cast<CaptureSource *>(self);
    const float *samples = reinterpret_cast<const float *>(stream);
    // The size arrives in bytes: 512 stereo frames are 4096 bytes, which makes 1024 samples.
    source.sound.hear({samples, size_t(bytes) / sizeof(float)}, source.clock.seconds());
}

void CaptureSource::fill(winampVisModule &vis) {
    if (device && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED)
        replaceLostDevice(); // in case the removal event never comes
    if (device)
        SDL_LockAudioDevice(device);
    sound.copyNewest(newest);
    const bool quiet = sound.quiet(clock.seconds());
    if (device)
        SDL_UnlockAudioDevice(device);
    // Works on the copy after unlocking, so that the analysis does not hold up the callback.
    analyser.analyse(newest.data(), size_t(SpectrumAnalyser::fftSize), channels, vis);
    if (device)
        report.update(quiet, deviceLabel());
}

std::string CaptureSource::titleNote() const {
    if (!device)
        return "no capture device";
    return report.quietReported() ? "no signal" : "";
}

void CaptureSource::handleEvent(const SDL_Event &event) {
    // A removal event carries the device's id, comparable with ours; an added event carries an
    // index instead, so below only its capture flag is used.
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
    // Taken before close, which clears the name the label is built from.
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
    // Otherwise "no signal" would carry over to the next device.
    report.reset();
}
