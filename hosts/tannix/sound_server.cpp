// sound_server.cpp — a snapshot is two questions asked at once, the server's defaults and its list of
// sources; the server answers in order, so the end of the list completes the snapshot. Changes that come
// while a snapshot is being taken ask for one more afterwards rather than a second one at the same time.
#include "sound_server.h"

#include <cmath>
#include <utility>

namespace {

void forget(pa_operation *operation) {
    if (operation)
        pa_operation_unref(operation);
}

std::string textOf(const char *text) { return text ? text : ""; }

} // namespace

SoundServer::Lock::Lock(const SoundServer &server) : loop(server.loop) { pa_threaded_mainloop_lock(loop); }

SoundServer::Lock::~Lock() { pa_threaded_mainloop_unlock(loop); }

std::unique_ptr<SoundServer> SoundServer::connect(double patience, std::string &error) {
    std::unique_ptr<SoundServer> server(new SoundServer);
    if (!server->start(patience, error))
        return nullptr;
    return server;
}

bool SoundServer::start(double patience, std::string &error) {
    loop = pa_threaded_mainloop_new();
    if (!loop || !(serverContext = pa_context_new(pa_threaded_mainloop_get_api(loop), "Tannix")) ||
        pa_threaded_mainloop_start(loop) < 0) {
        error = "libpulse could not start";
        return false;
    }
    const Lock hold(*this);
    pa_context_set_state_callback(serverContext, onState, this);
    if (pa_context_connect(serverContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        error = pa_strerror(pa_context_errno(serverContext));
        return false;
    }
    auto settled = [this] { return pa_context_get_state(serverContext) == PA_CONTEXT_READY || gone; };
    if (!waitUntil(settled, patience) || gone) {
        error = gone ? pa_strerror(pa_context_errno(serverContext)) : "no answer";
        return false;
    }
    pa_context_set_subscribe_callback(serverContext, onEvent, this);
    forget(pa_context_subscribe(
        serverContext, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SOURCE),
        nullptr, nullptr));
    refresh();
    if (!waitUntil([this] { return snapshotCount() > 0 || gone; }, patience) || gone) {
        error = "the sound server did not list its sources";
        return false;
    }
    return true;
}

// Disconnecting only closes the socket; stopping the main loop wakes its thread from its poll and joins it.
// Neither waits for the server, so a stalled server cannot hold the player up.
SoundServer::~SoundServer() {
    if (!loop)
        return;
    if (serverContext) {
        const Lock hold(*this);
        pa_context_set_state_callback(serverContext, nullptr, nullptr);
        pa_context_set_subscribe_callback(serverContext, nullptr, nullptr);
        pa_context_disconnect(serverContext);
        pa_context_unref(serverContext);
    }
    pa_threaded_mainloop_stop(loop);
    pa_threaded_mainloop_free(loop);
}

ServerSnapshot SoundServer::snapshot() const {
    const std::lock_guard<std::mutex> hold(guard);
    return latest;
}

uint64_t SoundServer::snapshotCount() const {
    const std::lock_guard<std::mutex> hold(guard);
    return count;
}

bool SoundServer::connected() const { return !gone; }

void SoundServer::wake() const { pa_threaded_mainloop_signal(loop, 0); }

bool SoundServer::waitUntil(const std::function<bool()> &done, double patience) {
    alarmRang = false;
    const auto delay = pa_usec_t(std::llround(patience * PA_USEC_PER_SEC));
    pa_time_event *alarm = pa_context_rttime_new(serverContext, pa_rtclock_now() + delay, onAlarm, this);
    if (!alarm)
        return done(); // without an alarm, a wait could last for ever
    while (!done() && !alarmRang)
        pa_threaded_mainloop_wait(loop);
    pa_threaded_mainloop_get_api(loop)->time_free(alarm);
    return done();
}

void SoundServer::refresh() {
    if (refreshing) {
        refreshAgain = true;
        return;
    }
    refreshing = true;
    pending = {};
    forget(pa_context_get_server_info(serverContext, onServerInfo, this));
    forget(pa_context_get_source_info_list(serverContext, onSourceInfo, this));
}

void SoundServer::onState(pa_context *context, void *self) {
    SoundServer &server = *static_cast<SoundServer *>(self);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
        server.gone = true;
    server.wake();
}

// A source's other changes (its volume, whether it runs) come often and change nothing the player uses.
void SoundServer::onEvent(pa_context *, pa_subscription_event_type_t type, uint32_t, void *self) {
    const unsigned facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const unsigned kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER || kind != PA_SUBSCRIPTION_EVENT_CHANGE)
        static_cast<SoundServer *>(self)->refresh();
}

void SoundServer::onServerInfo(pa_context *, const pa_server_info *info, void *self) {
    if (!info)
        return;
    ServerSnapshot &pending = static_cast<SoundServer *>(self)->pending;
    pending.serverName = textOf(info->server_name) + " " + textOf(info->server_version);
    pending.defaultSink = textOf(info->default_sink_name);
    pending.defaultSource = textOf(info->default_source_name);
}

void SoundServer::onSourceInfo(pa_context *, const pa_source_info *info, int last, void *self) {
    SoundServer &server = *static_cast<SoundServer *>(self);
    if (!last && info) {
        const bool monitor = info->monitor_of_sink != PA_INVALID_INDEX;
        server.pending.sources.push_back({textOf(info->name), textOf(info->description),
                                          monitor ? textOf(info->monitor_of_sink_name) : ""});
        return;
    }
    if (last > 0) {
        const std::lock_guard<std::mutex> hold(server.guard);
        server.latest = server.pending;
        ++server.count;
    }
    server.refreshing = false;
    server.wake();
    if (std::exchange(server.refreshAgain, false))
        server.refresh();
}

void SoundServer::onAlarm(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self) {
    SoundServer &server = *static_cast<SoundServer *>(self);
    server.alarmRang = true;
    server.wake();
}
