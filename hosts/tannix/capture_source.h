// capture_source.h — what the computer is playing, or what a microphone hears, where no sound server runs:
// an SDL capture device, its newest samples analysed each frame. No latency to account for: what arrives is
// what is being heard.
//
// The source says when nothing has arrived for a few seconds (on stderr and in the window title), and a
// device that goes away is replaced by the default capture device, or by silence until a device appears.
// A device is closed without waiting on it for long (audio_device_release.h).
#pragma once

#include "audio/SpectrumAnalyser.h"
#include "audio_source.h"
#include "captured_sound.h"
#include "stopwatch.h"

#include <optional>
#include <string>
#include <vector>

class CaptureSource final : public AudioSource {
  public:
    static constexpr int sampleRate = 44100;
    static constexpr int channels = CapturedSound::channels;

    // SDL's audio must be started. Nothing is open until `open` succeeds.
    CaptureSource();
    ~CaptureSource() override;
    CaptureSource(const CaptureSource &) = delete;
    CaptureSource &operator=(const CaptureSource &) = delete;

    // A device from captureDeviceNames(), or nothing for SDL's default one. False with SDL's reason.
    bool open(const std::optional<std::string> &name, std::string &error);
    // The device listened to, quoted, or "the default capture device" when the driver does not name it.
    std::string deviceLabel() const;
    // SDL's number for the open device, 0 when none is open.
    SDL_AudioDeviceID openDevice() const { return device; }

    void start() override;
    void fill(winampVisModule &vis) override;
    void handleEvent(const SDL_Event &event) override;
    std::string titleNote() const override;

  private:
    static void SDLCALL receive(void *self, Uint8 *stream, int bytes);
    void close();
    void replaceLostDevice();

    SDL_AudioDeviceID device = 0;
    std::string name;       // "" for an unnamed default device
    bool onDefault = false; // listening to SDL's default device: nothing to fall back to
    Stopwatch clock;
    // Written by the callback under the device's lock, read by the frame under it.
    CapturedSound sound;
    // The frame's own.
    std::vector<float> newest; // one analyser window, oldest first
    SpectrumAnalyser analyser;
    QuietReport report;
};
