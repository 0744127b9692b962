// sound_server.h — the connection to the sound server (PulseAudio, or PipeWire through its PulseAudio
// service) with libpulse: a context on a threaded main loop. It knows the sources and the default sink, and
// keeps that knowledge fresh: whenever the server's defaults or its sources change, it asks again, on the
// main loop's thread, and takes a new snapshot. Capturing is ServerCapture's.
//
// Every wait is bounded, so that a server that does not answer counts as absent instead of hanging the
// player, and disconnecting waits for nothing from the server. A server is never started on the player's
// behalf: without one, the player uses SDL's own capture.
#pragma once

#include "capture_devices.h"

#include <pulse/pulseaudio.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct ServerSnapshot {
    std::string serverName; // its name and version, such as "pulseaudio 16.1"
    std::string defaultSink;
    std::string defaultSource;
    std::vector<SoundSource> sources;
};

class SoundServer {
  public:
    // Connected, with its first snapshot taken, within twice `patience` seconds; else nothing, and the
    // reason in `error`.
    static std::unique_ptr<SoundServer> connect(double patience, std::string &error);
    ~SoundServer();
    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;

    // The newest snapshot, and how many have been taken: a new count means the server has changed.
    ServerSnapshot snapshot() const;
    uint64_t snapshotCount() const;
    // False once the server has gone away; it is not asked again.
    bool connected() const;

    // The main loop's lock. Every libpulse call on this server's objects, other than from their callbacks
    // (which run with it held), is made holding it. It is held only briefly on the main loop's side.
    class Lock {
      public:
        explicit Lock(const SoundServer &server);
        ~Lock();
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

      private:
        pa_threaded_mainloop *loop;
    };
    pa_context *context() const { return serverContext; }
    // From a callback: wakes a waitUntil.
    void wake() const;
    // With the lock held: until `done` is true or `patience` seconds have passed. `done`'s final answer.
    bool waitUntil(const std::function<bool()> &done, double patience);

  private:
    SoundServer() = default;
    bool start(double patience, std::string &error);
    void refresh();
    static void onState(pa_context *context, void *self);
    static void onEvent(pa_context *context, pa_subscription_event_type_t type, uint32_t index, void *self);
    static void onServerInfo(pa_context *context, const pa_server_info *info, void *self);
    static void onSourceInfo(pa_context *context, const pa_source_info *info, int last, void *self);
    static void onAlarm(pa_mainloop_api *api, pa_time_event *event, const struct timeval *when, void *self);

    pa_threaded_mainloop *loop = nullptr;
    pa_context *serverContext = nullptr;
    // Under the main loop's lock.
    bool refreshing = false;   // a snapshot is being taken
    bool refreshAgain = false; // and the server changed again meanwhile
    ServerSnapshot pending;
    bool alarmRang = false;
    std::atomic<bool> gone{false}; // the connection failed or ended
    // Under `guard`: what the frame reads.
    mutable std::mutex guard;
    ServerSnapshot latest;
    uint64_t count = 0;
};
