// audio_sources_test.cpp — the player's music: which capture device it picks, when it says nothing is heard,
// what it does when the device goes away, whether the picture follows the sound rather than run ahead
// of it, and how an album of files plays: in order, looped, skipped through, within two open files.
// Real SDL audio on its dummy driver, which plays and captures (silence) in real time.
#include "album_playback.h"
#include "audio_file.h"
#include "capture_devices.h"
#include "capture_source.h"
#include "captured_sound.h"
#include "file_playback.h"
#include "signal_watch.h"
#include "stopwatch.h"

#include "plugin/vis.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A default output without a monitor of its own, here Headphones, gets the same answer as no
// default at all: the first monitor in list order. With no monitor in the list the result is
// nullopt, not the microphone's name, so the caller can tell that nothing was picked.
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

// The first name is the beginning of the second on purpose. A search for parts alone would find
// "USB Audio" ambiguous, so a whole match has to win before parts are counted. Parts match
// whatever their case: "analog" finds "USB Audio Analog".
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
        // Exactly one of the two results is filled: a name with no error, or an error with no
        // name. An empty request is an error too, although an empty string is part of every name.
        EXPECT_EQ(match.error.empty(), c.found.has_value()) << match.error;
        // The message has to stay on one line, whichever way the search failed.
        EXPECT_EQ(match.error.find('\n'), std::string::npos);
    }
    // An ambiguous request names the candidates, so that the user can see what to add to it.
    EXPECT_NE(findCaptureDevice(names, "usb").error.find("'USB Audio Analog'"), std::string::npos);
}

TEST(CaptureDevices, ListenPicksTheMonitorOfTheDefaultSink) {
    // The three fields are the source's name, its description and the sink it monitors; the last
    // is empty for a source that monitors nothing. The pick goes by that last field and returns
    // the first.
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
    // The lists put the wanted monitor last or behind another one, so taking the first monitor
    // found passes only the cases where the default sink is empty or has no monitor.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sourceToListenTo(c.sources, c.defaultSink), c.picked);
    }
}

// The search looks at names and descriptions but returns the name. A source that matches in both,
// as the headset does for "HEADSET", counts as one match and is not ambiguous with itself.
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
    // The whole text is fixed here, not just a part: candidates are listed by name, in the order
    // of the sources, and not by description, even though "analog" is in their descriptions as
    // well.
    EXPECT_EQ(
        findSource(sources, "analog").error,
        "'analog' could be any of 'alsa_input.pci.analog-stereo', 'alsa_output.pci.analog-stereo.monitor'; "
        "give more of the name");
    EXPECT_EQ(findSource(sources, "Line In").error,
              "no capture device is called 'Line In' (tannix --list-devices shows them)");
}

// The monitor mark depends on the third field being set, and the note about --listen on the second
// argument alone, so the caller must work out the pick before it lists the sources.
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
    // The samples are left and right in turn. Seven of them make three whole frames, so the
    // four-frame window starts with one frame of silence, and the odd sample is dropped rather
    // than left to shift the channels of what comes next.
    sound.hear(std::vector<float>{1, -1, 2, -2, 3, -3, 9}, 0.0); // the lone 9 is half a frame
    sound.copyNewest(window);
    EXPECT_EQ(window, (std::vector<float>{0, 0, 1, -1, 2, -2, 3, -3}));

    // Round the ring's end (8192 frames): frame n holds n / 100000 in both channels, up to frame 8197.
    std::vector<float> many;
    // Counting starts at 4 because three frames were heard above. This one call brings 8194
    // frames, two more than the ring holds, so it has to cope with a block larger than itself as
    // well as with the wrap.
    for (int n = 4; n <= 8197; ++n)
        many.insert(many.end(), {n / 100000.0f, n / 100000.0f});
    sound.hear(many, 0.0);
    sound.copyNewest(window);
    // The window's four frames are 8194 to 8197. Its first sample is thus 8194 / 100000 = 0.08194,
    // and samples 6 and 7 are the left and right of the newest frame.
    EXPECT_FLOAT_EQ(window[0], 0.08194f);
    EXPECT_FLOAT_EQ(window[6], 0.08197f);
    EXPECT_FLOAT_EQ(window[7], 0.08197f);

    sound.restart(1.0);
    sound.copyNewest(window);
    EXPECT_EQ(window, std::vector<float>(8, 0.0f)) << "a new device starts from silence";
}

// The times are passed in rather than read from a clock, so the test takes no time. The watch
// starts at 10.0 and its patience is 3 seconds: still waiting at 12.9, quiet from 13.0 on, the
// limit itself included.
TEST(SignalWatch, QuietOnlyAfterThePatienceWithNothingAboveTheThreshold) {
    const std::vector<float> hiss(64, 0.0005f), music = {0.0f, -0.2f, 0.1f};
    SignalWatch watch(10.0);
    EXPECT_FALSE(watch.quiet(12.9));
    // 0.0005 is about -66 dBFS. Had this hiss counted as sound, the wait would have begun again at
    // 12.0 and the watch would not be quiet until 15.0.
    watch.hear(hiss, 12.0);
    EXPECT_TRUE(watch.quiet(13.0)) << "hiss below -60 dBFS is nothing";
    // Sound that comes after the watch has gone quiet ends the quiet and starts the wait again
    // from its own time: 13.5 + 3 = 16.5. The loudest sample is negative, so the level is a matter
    // of size, not sign.
    watch.hear(music, 13.5);
    EXPECT_FALSE(watch.quiet(16.4));
    EXPECT_TRUE(watch.quiet(16.5));
}

class DummyAudio : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // SDL reads this variable when its audio starts, so it has to be set before SDL_Init. SDL
        // is started once for all tests of the fixture and stopped after the last.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
};

// The sum of the level meter's bins 1 to 19 in the left channel.
int bassOf(const winampVisModule &vis) {
    // Bin 0 is left out of the sum. The tests below take a sum above 500 for a loud bass.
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
    // 26460 frames are 0.6 s at 44100 Hz, and the note starts at frame 13230, which is 0.3 s. That
    // is 30 whole periods of 100 Hz, so the sine starts from zero and joins the silence without a
    // click.
    for (int i = 0; i < 26460; ++i) {
        const float s = i < 13230 ? 0.0f : 0.5f * float(std::sin(2 * std::numbers::pi * 100 * i / 44100.0));
        clip.samples.insert(clip.samples.end(), {s, s});
    }
    for (bool heard : {true, false}) {
        SCOPED_TRACE(heard ? "through the device" : "by the clock, without a device");
        const auto shared = std::make_shared<const AudioClip>(clip);
        FilePlayback playback(std::make_unique<ClipSource>(shared), std::make_unique<ClipSource>(shared),
                              heard);
        EXPECT_EQ(playback.audible(), heard);
        winampVisModule vis = {};
        // The clock starts before the playback, so the times below include whatever start() takes.
        // A slow start can make the bass look later, but not earlier, than it was heard.
        const Stopwatch clock;
        playback.start();
        double firstLoud = -1.0;
        // The ten seconds keep a playback that does not end from hanging the test; the last check
        // below then reports it.
        while (!playback.finished() && clock.seconds() < 10.0) {
            playback.fill(vis);
            // Only the first loud frame is kept. If none comes, firstLoud stays at -1 and fails
            // the check against 0.29, so a picture without any bass does not pass.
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

// A clip of `seconds` at 44.1 kHz (or `rate`), every sample `value` or, with `bass` set, a loud 100 Hz note.
AudioClip clipOf(double seconds, int channels, int rate = 44100, bool bass = false) {
    AudioClip clip;
    clip.sampleRate = rate;
    clip.channels = channels;
    // A fraction of a frame is cut off. 0.2 s at 22050 Hz gives 4410 frames, and with one channel
    // as many samples.
    const int frames = int(seconds * rate);
    for (int i = 0; i < frames; ++i) {
        const float s = bass ? 0.5f * float(std::sin(2 * std::numbers::pi * 100 * i / rate)) : 0.0f;
        // The same sample goes to every channel, so the samples are interleaved and the clip holds
        // frames × channels of them.
        clip.samples.insert(clip.samples.end(), size_t(channels), s);
    }
    return clip;
}

// Files the test writes, removed at its end.
class AlbumFiles {
  public:
    std::string add(const char *name, const AudioClip &clip) {
        // The process number keeps test processes that run at the same time from writing over each
        // other's files. It also becomes part of the title, which the album test has to expect.
        const std::string path = testing::TempDir() + std::to_string(getpid()) + "_" + name;
        std::string message;
        // The path is recorded below even when writing fails, so that a half-written file is
        // removed too.
        EXPECT_TRUE(writeWavFile(path, clip, 0, clip.frames(), message)) << message;
        paths.push_back(path);
        return path;
    }
    // The tests declare their AlbumFiles before the album, so the album is destroyed first and its
    // files are still there for as long as it may read them.
    ~AlbumFiles() {
        for (const std::string &path : paths)
            std::remove(path.c_str());
    }

  private:
    std::vector<std::string> paths;
};

// An album of these files, as the player opens one: the first readable file read at once.
std::unique_ptr<AlbumPlayback> openAlbum(const std::vector<std::string> &files, bool loop = false) {
    Playlist playlist(files, false, loop, 1);
    // The first track is read through the playlist while it is still here; the return below moves
    // both into the album, so the order matters. Without a readable file there is no album, and
    // the caller gets a null pointer.
    std::optional<LoadedTrack> first = readFirstTrack(playlist);
    if (!first)
        return nullptr;
    return std::make_unique<AlbumPlayback>(std::move(playlist), std::move(*first), true);
}

SDL_Event keyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event event = {};
    // The event starts zeroed, so fields not set here are 0. The type is the first member of every
    // SDL event, so setting it through key also sets event.type.
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = mod;
    return event;
}

// Frames every 5 ms until `done` says so or the album ends; false when ten seconds pass first. The most
// files the album held decoded at any frame goes into `mostHeld`.
template <typename Done> bool playUntil(AlbumPlayback &album, Done done, size_t &mostHeld) {
    winampVisModule vis = {};
    const Stopwatch clock;
    while (clock.seconds() < 10.0) {
        // The end of the album is looked at before `done`, which is therefore not called once the
        // album has finished. Both give true, so a caller who needs to know which it was has to
        // ask finished() itself.
        if (album.finished() || done())
            return true;
        album.fill(vis);
        // The count only rises and is not reset here, so a caller can pass the same variable to
        // several calls and check the most over all of them.
        mostHeld = std::max(mostHeld, album.clipsHeld());
        SDL_Delay(5);
    }
    return false;
}

TEST_F(DummyAudio, AnAlbumPlaysInOrderPassingOverWhatCannotBeReadAndHoldsTwoFilesAtMost) {
    AlbumFiles files;
    const std::string a = files.add("a.wav", clipOf(0.3, 2));
    const std::string missing = testing::TempDir() + "no-such-song.wav";
    const std::string b = files.add("b.wav", clipOf(0.3, 2));
    const std::string c = files.add("c.wav", clipOf(0.2, 1, 22050)); // another form: a new device
    const std::string d = files.add("d.wav", clipOf(0.2, 2));
    // The capture starts before the album is opened, since opening it already reads a file and may
    // have something to say.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::unique_ptr<AlbumPlayback> album = openAlbum({a, missing, b, c, d});
    ASSERT_NE(album, nullptr);
    EXPECT_TRUE(album->audible());
    album->start();
    std::vector<std::string> notes;
    size_t mostHeld = 0;
    const bool ended = playUntil(
        *album,
        [&] {
            // A title is noted only when it differs from the last one, so the many frames of one
            // file leave one entry. The false at the end lets the album play to its end.
            if (notes.empty() || notes.back() != album->titleNote())
                notes.push_back(album->titleNote());
            return false;
        },
        mostHeld);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ended && album->finished()) << "the album never ended";
    // The missing file keeps its place in the count: b is 3 of 5, although it is the second one
    // heard.
    EXPECT_EQ(out, "tannix: playing '" + a + "' (1 of 5), 0:00\n" + "tannix: playing '" + b +
                       "' (3 of 5), 0:00\n" + "tannix: playing '" + c + "' (4 of 5), 0:00\n" +
                       "tannix: playing '" + d + "' (5 of 5), 0:00\n");
    EXPECT_EQ(err, "tannix: " + missing + ": no such file\n");
    const std::string pid = std::to_string(getpid());
    EXPECT_EQ(notes,
              (std::vector<std::string>{pid + "_a.wav", pid + "_b.wav", pid + "_c.wav", pid + "_d.wav"}))
        << "the title names the file heard, without its folder";
    EXPECT_LE(mostHeld, 2u) << "more than the file heard and the next open at once";
}

TEST_F(DummyAudio, ThePictureFollowsTheFileHeardAcrossAJoin) {
    AlbumFiles files;
    const std::string quiet = files.add("quiet.wav", clipOf(0.3, 2));
    const std::string bass = files.add("bass.wav", clipOf(0.3, 2, 44100, true));
    struct Case {
        const char *what;
        std::vector<std::string> album;
        bool loudFirst;
    };
    const Case cases[] = {
        {"silence, then the bass: not loud before the bass is heard", {quiet, bass}, false},
        {"the bass, then silence: loud until its end is heard", {bass, quiet}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStdout();
        const std::unique_ptr<AlbumPlayback> album = openAlbum(c.album);
        album->start();
        winampVisModule vis = {};
        const Stopwatch clock;
        double firstLoud = -1.0, lastLoud = -1.0;
        while (!album->finished() && clock.seconds() < 10.0) {
            album->fill(vis);
            if (bassOf(vis) > 500) {
                // lastLoud moves on with every loud frame, while firstLoud takes its value once.
                // With the bass first, the last loud frame marks the join; with the silence first,
                // the first one does.
                lastLoud = clock.seconds();
                firstLoud = firstLoud < 0.0 ? lastLoud : firstLoud;
            }
            SDL_Delay(5);
        }
        testing::internal::GetCapturedStdout();
        // The join is heard 0.3 s after the start; a picture that followed what was handed to the device
        // would change 20 to 50 ms early.
        EXPECT_GE(c.loudFirst ? lastLoud : firstLoud, 0.29);
        EXPECT_TRUE(album->finished());
    }
}

TEST_F(DummyAudio, ALoopedAlbumStartsAgainAfterTheLast) {
    AlbumFiles files;
    const std::string a = files.add("a.wav", clipOf(0.1, 2));
    const std::string b = files.add("b.wav", clipOf(0.1, 2));
    testing::internal::CaptureStdout();
    const std::unique_ptr<AlbumPlayback> album = openAlbum({a, b}, true);
    album->start();
    int changes = 0;
    std::string note = album->titleNote();
    size_t mostHeld = 0;
    const bool played = playUntil(
        *album,
        [&] {
            // The comparison has to come before the note is updated, or no change would be
            // counted. Four changes are a to b, b to a, a to b and b to a, so the album has gone
            // round twice and begun a third time.
            changes += album->titleNote() != note;
            note = album->titleNote();
            return changes == 4;
        },
        mostHeld);
    const std::string out = testing::internal::GetCapturedStdout();
    // playUntil also gives true when the album ends, so a loop that stopped early is caught by
    // asking finished() as well.
    EXPECT_TRUE(played && !album->finished()) << out;
    const std::string first = "tannix: playing '" + a + "' (1 of 2), 0:00\n";
    const std::string second = "tannix: playing '" + b + "' (2 of 2), 0:00\n";
    // Only the first four lines are compared, because by the fourth change at least one more file
    // has been announced.
    EXPECT_EQ(out.substr(0, 2 * (first.size() + second.size())), first + second + first + second);
    EXPECT_LE(mostHeld, 2u);
}

TEST_F(DummyAudio, NAndPSkipToTheNextAndThePreviousFile) {
    AlbumFiles files;
    // Five seconds are far longer than a step needs, so the files change because of the keys and
    // not because one has run out.
    const std::string a = files.add("a.wav", clipOf(5.0, 1));
    const std::string b = files.add("b.wav", clipOf(5.0, 1));
    const std::string c = files.add("c.wav", clipOf(5.0, 1));
    testing::internal::CaptureStdout();
    const std::unique_ptr<AlbumPlayback> album = openAlbum({a, b, c});
    album->start();
    struct Step {
        const char *what;
        std::vector<SDL_Event> presses; // between two frames
        // The count runs over the whole test and includes the first file, so one N makes it 2.
        // Presses between two frames are worked off together: two of them start one file, not two.
        size_t filesStarted;            // once they have taken effect; 0: the album has ended
    };
    const Step steps[] = {
        {"N: the next file", {keyDown(SDLK_n)}, 2},
        {"P in the first seconds of a file: the file before", {keyDown(SDLK_p)}, 3},
        {"P in the first file: that file from its start", {keyDown(SDLK_p)}, 4},
        {"N with Ctrl is no N", {keyDown(SDLK_n, KMOD_LCTRL), keyDown(SDLK_n)}, 5},
        {"a key held down skips once", {keyDown(SDLK_n), keyDown(SDLK_n, KMOD_NONE, true)}, 6},
        {"two presses before a frame skip twice", {keyDown(SDLK_p), keyDown(SDLK_p)}, 7},
        {"N past the last file ends the album", {keyDown(SDLK_n), keyDown(SDLK_n), keyDown(SDLK_n)}, 0},
    };
    size_t mostHeld = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        for (const SDL_Event &press : step.presses)
            album->handleEvent(press);
        // For the last step, with 0, it is the end of the album that stops the loop, not the
        // count.
        EXPECT_TRUE(playUntil(
            *album, [&] { return album->filesStarted() == step.filesStarted; }, mostHeld));
        EXPECT_EQ(album->finished(), step.filesStarted == 0);
    }
    const std::string said = testing::internal::GetCapturedStdout();
    const std::string first = "tannix: playing '" + a + "' (1 of 3), 0:05\n";
    const std::string second = "tannix: playing '" + b + "' (2 of 3), 0:05\n";
    const std::string third = "tannix: playing '" + c + "' (3 of 3), 0:05\n";
    // The order shows what the counts cannot. Had N with Ctrl counted, that step would have gone
    // from a straight to c and the count would still be 5. From c, two presses of P announce a but
    // not b, which was passed over without being started.
    EXPECT_EQ(said, first + second + first + first + second + third + first);
    EXPECT_LE(mostHeld, 2u);
}

TEST_F(DummyAudio, SilenceIsReportedAndALostDeviceIsReplaced) {
    CaptureSource capture;
    std::string error;
    ASSERT_TRUE(capture.open(std::string("System audio capture device"), error)) << error;
    EXPECT_EQ(capture.deviceLabel(), "'System audio capture device'");
    winampVisModule vis = {};
    // The capture covers both notices, the one about silence and the one about the lost device,
    // and is read once after both.
    testing::internal::CaptureStderr();
    capture.start();
    capture.fill(vis);
    EXPECT_EQ(capture.titleNote(), "");
    // The wait is real time, a tenth of a second past the patience. The dummy driver delivers
    // silence meanwhile, so the next fill finds that nothing has been heard.
    SDL_Delay(Uint32(SignalWatch::patience * 1000) + 100);
    capture.fill(vis);
    EXPECT_EQ(capture.titleNote(), "no signal");

    SDL_Event removed = {};
    removed.adevice.type = SDL_AUDIODEVICEREMOVED;
    // The event has to carry the number of the device now open and be marked as a capture device,
    // as SDL reports the loss of an opened one.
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
    // SDL gives no opened device the number 0, so this shows that a replacement is open.
    EXPECT_NE(capture.openDevice(), 0u);
    capture.fill(vis);
    // The wait starts again with the new device; otherwise the title would still say "no signal"
    // from the old one.
    EXPECT_EQ(capture.titleNote(), "") << "the replacement gets its own few seconds";
}

} // namespace
