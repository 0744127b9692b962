// audio_sources_test.cpp — the player's music: which capture device it picks, when it says nothing is heard,
// what it does when the device goes away, and whether the picture follows the sound rather than run ahead
// of it. Real SDL audio on its dummy driver, which plays and captures (silence) in real time.
#include "capture_devices.h"
#include "capture_source.h"
#include "captured_sound.h"
#include "file_playback.h"
#include "signal_watch.h"
#include "stopwatch.h"

#include "plugin/vis.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(CaptureDevices, ListenPicksTheMonitorOfTheDefaultOutput) {
    const std::vector<std::string> names = {"Built-in Microphone", "Monitor of HDMI", "Monitor of Speakers"};
    const std::vector<std::string> microphones = {"Built-in Microphone"};
    EXPECT_EQ(monitorToListenTo(names, "Speakers"), "Monitor of Speakers");
    EXPECT_EQ(monitorToListenTo(names, "HDMI"), "Monitor of HDMI");
    EXPECT_EQ(monitorToListenTo(names, ""), "Monitor of HDMI") << "any monitor before a microphone";
    EXPECT_EQ(monitorToListenTo(names, "Headphones"), "Monitor of HDMI");
    EXPECT_EQ(monitorToListenTo(microphones, "Speakers"), std::nullopt) << "SDL's default capture device";
    EXPECT_EQ(monitorToListenTo({}, "Speakers"), std::nullopt);
}

TEST(CaptureDevices, DeviceIsFoundByItsNameOrAPartOnlyItHas) {
    const std::vector<std::string> names = {"USB Audio", "USB Audio Analog", "Monitor of Speakers"};
    struct Case {
        std::string wanted;
        std::optional<std::string> found;
    };
    const Case cases[] = {
        {"USB Audio", "USB Audio"}, // exact, although another name contains it
        {"analog", "USB Audio Analog"}, {"speakers", "Monitor of Speakers"},
        {"usb", std::nullopt}, // two match
        {"Line In", std::nullopt},      {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wanted);
        const DeviceMatch match = findCaptureDevice(names, c.wanted);
        EXPECT_EQ(match.name, c.found);
        EXPECT_EQ(match.error.empty(), c.found.has_value()) << match.error;
        EXPECT_EQ(match.error.find('\n'), std::string::npos);
    }
    EXPECT_NE(findCaptureDevice(names, "usb").error.find("'USB Audio Analog'"), std::string::npos);
}

TEST(CaptureDevices, ListenPicksTheMonitorOfTheDefaultSink) {
    const SoundSource microphone = {"alsa_input.usb-mic", "USB Microphone", ""};
    const SoundSource hdmi = {"hdmi.monitor", "Monitor of HDMI", "hdmi"};
    const SoundSource speakers = {"speakers.monitor", "Monitor of Speakers", "speakers"};
    // Named like a monitor, but the server says it monitors nothing (a loopback a person named so).
    const SoundSource lookalike = {"monitor-of-speakers", "Monitor of Speakers", ""};
    struct Case {
        const char *what;
        std::vector<SoundSource> sources;
        std::string defaultSink;
        std::optional<std::string> picked;
    };
    const Case cases[] = {
        {"the default sink's monitor, listed last",
         {microphone, hdmi, speakers},
         "speakers",
         "speakers.monitor"},
        {"another default sink", {microphone, hdmi, speakers}, "hdmi", "hdmi.monitor"},
        {"no default sink: the first monitor", {microphone, hdmi, speakers}, "", "hdmi.monitor"},
        {"a default sink without a monitor: the first monitor",
         {microphone, speakers, hdmi},
         "usb",
         "speakers.monitor"},
        {"what the server says, not the name",
         {lookalike, microphone, speakers},
         "speakers",
         "speakers.monitor"},
        {"no monitor: the server's default source", {microphone, lookalike}, "speakers", std::nullopt},
        {"no source at all", {}, "speakers", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sourceToListenTo(c.sources, c.defaultSink), c.picked);
    }
}

TEST(CaptureDevices, SourceIsFoundByItsNameOrDescriptionOrAPartOnlyItHas) {
    const std::vector<SoundSource> sources = {
        {"alsa_input.pci.analog-stereo", "Built-in Audio Analog Stereo", ""},
        {"alsa_output.pci.analog-stereo.monitor", "Monitor of Built-in Audio Analog Stereo",
         "alsa_output.pci.analog-stereo"},
        {"bluez_source.headset", "Headset Microphone", ""},
    };
    struct Case {
        std::string wanted;
        std::optional<std::string> found;
    };
    const Case cases[] = {
        {"alsa_input.pci.analog-stereo", "alsa_input.pci.analog-stereo"},
        // Whole, although the monitor's description contains it.
        {"Built-in Audio Analog Stereo", "alsa_input.pci.analog-stereo"},
        {"monitor", "alsa_output.pci.analog-stereo.monitor"},
        {"HEADSET", "bluez_source.headset"},
        {"bluez", "bluez_source.headset"},
        {"analog", std::nullopt},                       // two match
        {"built-in audio analog stereo", std::nullopt}, // whole only as written; as a part, two match
        {"Line In", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wanted);
        const DeviceMatch match = findSource(sources, c.wanted);
        EXPECT_EQ(match.name, c.found);
        EXPECT_EQ(match.error.empty(), c.found.has_value()) << match.error;
        EXPECT_EQ(match.error.find('\n'), std::string::npos);
    }
    EXPECT_EQ(
        findSource(sources, "analog").error,
        "'analog' could be any of 'alsa_input.pci.analog-stereo', 'alsa_output.pci.analog-stereo.monitor'; "
        "give more of the name");
    EXPECT_EQ(findSource(sources, "Line In").error,
              "no capture device is called 'Line In' (tannix --list-devices shows them)");
}

TEST(CaptureDevices, TheListingMarksMonitorsAndWhatListenPicks) {
    EXPECT_EQ(sourceListing({"speakers.monitor", "Monitor of Speakers", "speakers"}, true),
              "  speakers.monitor  \"Monitor of Speakers\"  [monitor]    (what --listen picks)");
    EXPECT_EQ(sourceListing({"hdmi.monitor", "Monitor of HDMI", "hdmi"}, false),
              "  hdmi.monitor  \"Monitor of HDMI\"  [monitor]");
    EXPECT_EQ(sourceListing({"microphone", "Microphone", ""}, false), "  microphone  \"Microphone\"");
}

TEST(CapturedSound, TheWindowHoldsTheNewestFramesOldestFirst) {
    CapturedSound sound;
    std::vector<float> window(8);                                // four frames
    sound.hear(std::vector<float>{1, -1, 2, -2, 3, -3, 9}, 0.0); // the lone 9 is half a frame
    sound.copyNewest(window);
    EXPECT_EQ(window, (std::vector<float>{0, 0, 1, -1, 2, -2, 3, -3}));

    // Round the ring's end (8192 frames): frame n holds n / 100000 in both channels, up to frame 8197.
    std::vector<float> many;
    for (int n = 4; n <= 8197; ++n)
        many.insert(many.end(), {n / 100000.0f, n / 100000.0f});
    sound.hear(many, 0.0);
    sound.copyNewest(window);
    EXPECT_FLOAT_EQ(window[0], 0.08194f);
    EXPECT_FLOAT_EQ(window[6], 0.08197f);
    EXPECT_FLOAT_EQ(window[7], 0.08197f);

    sound.restart(1.0);
    sound.copyNewest(window);
    EXPECT_EQ(window, std::vector<float>(8, 0.0f)) << "a new device starts from silence";
}

TEST(SignalWatch, QuietOnlyAfterThePatienceWithNothingAboveTheThreshold) {
    const std::vector<float> hiss(64, 0.0005f), music = {0.0f, -0.2f, 0.1f};
    SignalWatch watch(10.0);
    EXPECT_FALSE(watch.quiet(12.9));
    watch.hear(hiss, 12.0);
    EXPECT_TRUE(watch.quiet(13.0)) << "hiss below -60 dBFS is nothing";
    watch.hear(music, 13.5);
    EXPECT_FALSE(watch.quiet(16.4));
    EXPECT_TRUE(watch.quiet(16.5));
}

class DummyAudio : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
};

// The sum of the level meter's bins 1 to 19 in the left channel.
int bassOf(const winampVisModule &vis) {
    int sum = 0;
    for (int bin = 1; bin <= 19; ++bin)
        sum += vis.spectrumData[0][bin];
    return sum;
}

TEST_F(DummyAudio, TheListenerNeverRunsAheadOfTheSound) {
    // 0.3 s of silence, then 0.3 s of a loud bass note.
    AudioClip clip;
    clip.sampleRate = 44100;
    clip.channels = 2;
    for (int i = 0; i < 26460; ++i) {
        const float s = i < 13230 ? 0.0f : 0.5f * float(std::sin(2 * std::numbers::pi * 100 * i / 44100.0));
        clip.samples.insert(clip.samples.end(), {s, s});
    }
    for (bool heard : {true, false}) {
        SCOPED_TRACE(heard ? "through the device" : "by the clock, without a device");
        FilePlayback playback(clip, heard);
        EXPECT_EQ(playback.audible(), heard);
        winampVisModule vis = {};
        const Stopwatch clock;
        playback.start();
        double firstLoud = -1.0;
        while (!playback.finished() && clock.seconds() < 10.0) {
            playback.fill(vis);
            if (firstLoud < 0.0 && bassOf(vis) > 500)
                firstLoud = clock.seconds();
            SDL_Delay(5);
        }
        const double end = clock.seconds();
        // The analyser needs a few milliseconds of the note to read it loud; a listener who ignored the
        // device's buffers would be 20 to 50 ms early.
        EXPECT_GE(firstLoud, 0.29) << "the bass was shown before it could be heard";
        EXPECT_LT(firstLoud, end);
        EXPECT_GE(end, 0.59) << "the music ended before it was heard to its end";
        EXPECT_LT(end, 10.0) << "the music never ended";
    }
}

TEST_F(DummyAudio, SilenceIsReportedAndALostDeviceIsReplaced) {
    CaptureSource capture;
    std::string error;
    ASSERT_TRUE(capture.open(std::string("System audio capture device"), error)) << error;
    EXPECT_EQ(capture.deviceLabel(), "'System audio capture device'");
    winampVisModule vis = {};
    testing::internal::CaptureStderr();
    capture.start();
    capture.fill(vis);
    EXPECT_EQ(capture.titleNote(), "");
    SDL_Delay(Uint32(SignalWatch::patience * 1000) + 100);
    capture.fill(vis);
    EXPECT_EQ(capture.titleNote(), "no signal");

    SDL_Event removed = {};
    removed.adevice.type = SDL_AUDIODEVICEREMOVED;
    removed.adevice.which = capture.openDevice();
    removed.adevice.iscapture = 1;
    capture.handleEvent(removed);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("nothing heard from 'System audio capture device' for 3 seconds"), std::string::npos)
        << said;
    EXPECT_NE(
        said.find("the capture device 'System audio capture device' went away; listening to the default "
                  "capture device instead"),
        std::string::npos)
        << said;
    EXPECT_NE(capture.openDevice(), 0u);
    capture.fill(vis);
    EXPECT_EQ(capture.titleNote(), "") << "the replacement gets its own few seconds";
}

} // namespace
