// server_capture.cpp — the stream hands over fragments of about 20 ms on the main loop's thread; the frame
// copies out the newest window. Each frame first catches up with the server: a lost stream is replaced, and
// a new default sink's monitor is taken.
#include "server_capture.h"

#include <cstdio>

namespace {

// Small fragments keep the picture close to the sound; left to itself, the server would pick seconds.
constexpr pa_usec_t fragmentTime = 20000; // microseconds
// How long opening waits for the server to accept the stream.
constexpr double openPatience = 1.0; // seconds

std::string labelOf(const std::optional<std::string> &source, const ServerSnapshot &now) {
    if (!source)
        return "the default source";
    for (const SoundSource &known : now.sources)
        if (known.name == *source && !known.description.empty())
            return "'" + known.description + "'";
    return "'" + *source + "'";
}

} // namespace

ServerCapture::ServerCapture(std::unique_ptr<SoundServer> connection)
    : server(std::move(connection)), newest(size_t(SpectrumAnalyser::fftSize * channels)) {}

ServerCapture::~ServerCapture() {
    const SoundServer::Lock hold(*server);
    closeStream();
}

bool ServerCapture::open(const std::optional<std::string> &source, bool follow, std::string &error) {
    following = follow;
    seenSnapshot = server->snapshotCount();
    label = labelOf(source, server->snapshot());
    const SoundServer::Lock hold(*server);
    if (!connectStream(source)) {
        error = pa_strerror(pa_context_errno(server->context()));
        return false;
    }
    auto settled = [this] { return pa_stream_get_state(stream) != PA_STREAM_CREATING; };
    const bool answered = server->waitUntil(settled, openPatience);
    if (answered && pa_stream_get_state(stream) == PA_STREAM_READY)
        return true;
    error = answered ? pa_strerror(pa_context_errno(server->context())) : "the sound server did not answer";
    closeStream();
    lost = false;
    return false;
}

bool ServerCapture::connectStream(const std::optional<std::string> &source) {
    const pa_sample_spec spec = {PA_SAMPLE_FLOAT32NE, sampleRate, channels};
    stream = pa_stream_new(server->context(), "Tannix visualisation", &spec, nullptr);
    if (!stream)
        return false;
    pa_stream_set_state_callback(stream, onStreamState, this);
    pa_stream_set_read_callback(stream, onRead, this);
    pa_buffer_attr buffer;
    buffer.maxlength = buffer.tlength = buffer.prebuf = buffer.minreq = uint32_t(-1);
    buffer.fragsize = uint32_t(pa_usec_to_bytes(fragmentTime, &spec));
    // When its source goes away, the server would move the stream to its default source, a microphone as
    // often as not; the player chooses the replacement itself, and says which.
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(stream, source ? source->c_str() : nullptr, &buffer, flags) < 0) {
        closeStream();
        return false;
    }
    listened = source;
    report.reset();
    const std::lock_guard<std::mutex> hold(soundGuard);
    sound.restart(clock.seconds());
    return true;
}

// Without its callbacks the stream can no longer reach this object; disconnecting tells the server, and
// waits for no answer.
void ServerCapture::closeStream() {
    if (!stream)
        return;
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    stream = nullptr;
}

void ServerCapture::start() {
    const std::lock_guard<std::mutex> hold(soundGuard);
    sound.restart(clock.seconds());
}

void ServerCapture::onStreamState(pa_stream *stream, void *self) {
    ServerCapture &capture = *static_cast<ServerCapture *>(self);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
        capture.lost = true;
    capture.server->wake();
}

void ServerCapture::onRead(pa_stream *stream, size_t, void *self) {
    ServerCapture &capture = *static_cast<ServerCapture *>(self);
    const void *data = nullptr;
    size_t bytes = 0;
    while (pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
        if (data) { // else a hole: nothing was recorded there
            const std::lock_guard<std::mutex> hold(capture.soundGuard);
            capture.sound.hear({static_cast<const float *>(data), bytes / sizeof(float)},
                               capture.clock.seconds());
        }
        pa_stream_drop(stream);
    }
}

void ServerCapture::fill(winampVisModule &vis) {
    followServer();
    bool quiet = false;
    {
        const std::lock_guard<std::mutex> hold(soundGuard);
        sound.copyNewest(newest);
        quiet = sound.quiet(clock.seconds());
    }
    analyser.analyse(newest.data(), size_t(SpectrumAnalyser::fftSize), channels, vis);
    if (stream)
        report.update(quiet, label);
}

std::string ServerCapture::titleNote() const {
    if (!stream)
        return "no capture device";
    return report.quietReported() ? "no signal" : "";
}

void ServerCapture::followServer() {
    if (!server->connected()) {
        if (!saidServerGone)
            std::fprintf(stderr, "tannix: the sound server went away; nothing more can be heard\n");
        saidServerGone = true;
        const SoundServer::Lock hold(*server);
        closeStream();
        return;
    }
    const bool wasLost = lost.exchange(false);
    const uint64_t count = server->snapshotCount();
    if (!wasLost && count == seenSnapshot)
        return;
    seenSnapshot = count;
    const ServerSnapshot now = server->snapshot();
    if (wasLost) {
        replaceLostSource(now);
        return;
    }
    const std::optional<std::string> pick = sourceToListenTo(now.sources, now.defaultSink);
    if (!following || !pick || (stream && pick == listened))
        return;
    const bool waiting = !stream;
    if (!switchTo(pick, now))
        std::fprintf(stderr, "tannix: cannot listen to %s; waiting for another\n", label.c_str());
    else if (waiting)
        std::fprintf(stderr, "tannix: listening to %s\n", label.c_str());
    else
        std::fprintf(stderr, "tannix: the default output changed; listening to %s\n", label.c_str());
}

// The snapshot may not know yet that the source has gone, so the replacement is chosen from the others.
void ServerCapture::replaceLostSource(const ServerSnapshot &now) {
    const std::string lostLabel = label;
    std::vector<SoundSource> others;
    for (const SoundSource &source : now.sources)
        if (source.name != listened)
            others.push_back(source);
    const std::optional<std::string> pick = sourceToListenTo(others, now.defaultSink);
    following = true;
    if (pick && switchTo(pick, now)) {
        std::fprintf(stderr, "tannix: the capture device %s went away; listening to %s instead\n",
                     lostLabel.c_str(), label.c_str());
        return;
    }
    const SoundServer::Lock hold(*server);
    closeStream();
    std::fprintf(stderr, "tannix: the capture device %s went away; waiting for another\n", lostLabel.c_str());
}

bool ServerCapture::switchTo(const std::optional<std::string> &source, const ServerSnapshot &now) {
    const SoundServer::Lock hold(*server);
    closeStream();
    lost = false; // what the old stream said no longer matters
    label = labelOf(source, now);
    return connectStream(source);
}
