// server_capture.h — what the computer plays, captured from the sound server with libpulse's asynchronous
// stream API: the monitor of the default sink, followed when the default sink changes, or the one source
// --device names. Its newest samples are analysed each frame; what arrives is what is being heard.
//
// The frame never waits on the server: samples arrive on the main loop's thread, and everything the server
// says (a new default sink, a source gone) is acted on at the next frame from the server's snapshot. Like
// the SDL capture, it says when nothing has arrived for a few seconds, and a source that goes away is
// replaced by what --listen picks, or by silence until there is something to pick. A server that goes away
// leaves silence: the player does not connect again.
//
// Closing a stream and disconnecting are messages to the server, not waits for it, so a stalled source
// cannot hold up the quit.
#pragma once

#include "audio/SpectrumAnalyser.h"
#include "audio_source.h"
#include "captured_sound.h"
#include "sound_server.h"
#include "stopwatch.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class ServerCapture final : public AudioSource {
  public:
    static constexpr int sampleRate = 44100;
    static constexpr int channels = CapturedSound::channels;

    explicit ServerCapture(std::unique_ptr<SoundServer> server);
    ~ServerCapture() override;
    ServerCapture(const ServerCapture &) = delete;
    ServerCapture &operator=(const ServerCapture &) = delete;

    // Listens to `source` (a source name; nothing for the server's default source) once the server has
    // accepted the stream. With `follow`, what --listen picks is followed as the server changes. False with
    // the server's reason.
    bool open(const std::optional<std::string> &source, bool follow, std::string &error);
    // The source listened to, as a person reads it: its description, quoted.
    std::string deviceLabel() const { return label; }

    void start() override;
    void fill(winampVisModule &vis) override;
    std::string titleNote() const override;

  private:
    bool connectStream(const std::optional<std::string> &source);
    void closeStream();
    void followServer();
    void replaceLostSource(const ServerSnapshot &now);
    bool switchTo(const std::optional<std::string> &source, const ServerSnapshot &now);
    static void onStreamState(pa_stream *stream, void *self);
    static void onRead(pa_stream *stream, size_t bytes, void *self);

    std::unique_ptr<SoundServer> server;
    Stopwatch clock;
    // The frame's own; `stream` is used under the server's lock.
    pa_stream *stream = nullptr;
    std::optional<std::string> listened; // the source's name; nothing for the default source
    std::string label;
    bool following = false;
    uint64_t seenSnapshot = 0;
    bool saidServerGone = false;
    std::vector<float> newest; // one analyser window
    SpectrumAnalyser analyser;
    QuietReport report;
    // Set on the main loop's thread when the stream ends without being asked to.
    std::atomic<bool> lost{false};
    // Written on the main loop's thread, read by the frame.
    std::mutex soundGuard;
    CapturedSound sound;
};
