// audio_device_release.cpp — the close runs on a detached thread that reports back through shared state,
// so that a close that never returns costs nothing but that thread.
#include "audio_device_release.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

std::atomic<bool> abandoned{false};

struct CloseReport {
    std::mutex lock;
    std::condition_variable changed;
    bool closed = false;
};

} // namespace

void releaseAudioDevice(SDL_AudioDeviceID device) {
    if (device == 0)
        return;
    // The callback runs under the device's lock; pausing takes that lock, so no callback runs after this.
    SDL_PauseAudioDevice(device, 1);
    auto report = std::make_shared<CloseReport>();
    std::thread([device, report] {
        SDL_CloseAudioDevice(device);
        const std::lock_guard<std::mutex> hold(report->lock);
        report->closed = true;
        report->changed.notify_all();
    }).detach();
    std::unique_lock<std::mutex> hold(report->lock);
    const auto patience = std::chrono::duration<double>(releasePatience);
    if (!report->changed.wait_for(hold, patience, [&] { return report->closed; }))
        abandoned = true;
}

bool audioDeviceAbandoned() { return abandoned; }

void quitSdl() {
    if (!abandoned)
        SDL_Quit();
}
