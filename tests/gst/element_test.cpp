// The tannix element as players and gst-launch-1.0 use it: its frames against tannix-render's, byte for byte;
// the pipelines of a video, of playbin's visualisation and of unusual audio; seeking, a new size in
// mid-stream, state changes up and down, a second element in the process, and what it does without pictures
// or EGL.
#include "picture_files.h"
#include "scratch_folder.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Frame {
    GstClockTime pts = GST_CLOCK_TIME_NONE;
    int width = 0, height = 0, fps = 0;
    std::string format;
    std::vector<uint8_t> bytes; // rows of width × 4 bytes, top row first
};

// A pipeline from a gst-launch description, with an appsink named "out" where it has one.
class Pipeline {
  public:
    explicit Pipeline(const std::string &description) {
        GError *error = nullptr;
        pipeline = gst_parse_launch(description.c_str(), &error);
        if (error) {
            ADD_FAILURE() << description << ": " << error->message;
            g_error_free(error);
        }
        if (pipeline)
            out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    }
    explicit Pipeline(GstElement *made) : pipeline(made) {}
    ~Pipeline() {
        if (!pipeline)
            return;
        gst_element_set_state(pipeline, GST_STATE_NULL);
        if (out)
            gst_object_unref(out);
        gst_object_unref(pipeline);
    }
    Pipeline(const Pipeline &) = delete;
    Pipeline &operator=(const Pipeline &) = delete;

    GstElement *element(const char *name) const { return gst_bin_get_by_name(GST_BIN(pipeline), name); }

    bool play() { return set(GST_STATE_PLAYING); }
    bool set(GstState state) {
        if (gst_element_set_state(pipeline, state) == GST_STATE_CHANGE_FAILURE)
            return false;
        return gst_element_get_state(pipeline, nullptr, nullptr, 30 * GST_SECOND) == GST_STATE_CHANGE_SUCCESS;
    }

    // The next frame, or none at the end of the stream (or after an error).
    std::optional<Frame> pull(GstElement *sink = nullptr) {
        GstSample *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink ? sink : out), 30 * GST_SECOND);
        if (!sample)
            return std::nullopt;
        Frame frame;
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        const GstStructure *caps = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
        gst_structure_get_int(caps, "width", &frame.width);
        gst_structure_get_int(caps, "height", &frame.height);
        int seconds = 1;
        gst_structure_get_fraction(caps, "framerate", &frame.fps, &seconds);
        if (const char *format = gst_structure_get_string(caps, "format"))
            frame.format = format;
        frame.pts = GST_BUFFER_PTS(buffer);
        GstMapInfo map;
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            frame.bytes.assign(map.data, map.data + map.size);
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        return frame;
    }

    std::vector<Frame> pullAll() {
        std::vector<Frame> frames;
        while (std::optional<Frame> frame = pull())
            frames.push_back(std::move(*frame));
        return frames;
    }

    // The first error on the bus, "" when none came.
    std::string error() {
        GstBus *bus = gst_element_get_bus(pipeline);
        std::string text;
        while (GstMessage *message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
            GError *error = nullptr;
            gchar *debug = nullptr;
            gst_message_parse_error(message, &error, &debug);
            if (text.empty())
                text = std::string(error->message) + " | " + (debug ? debug : "");
            g_error_free(error);
            g_free(debug);
            gst_message_unref(message);
        }
        gst_object_unref(bus);
        return text;
    }

    GstElement *pipeline = nullptr;
    GstElement *out = nullptr;
};

GstClockTime frameTime(int64_t frame, int fps) {
    return gst_util_uint64_scale(guint64(frame), GST_SECOND, guint64(fps));
}

// A frame's RGB bytes from RGBx or BGRx.
std::vector<uint8_t> rgbOf(const Frame &frame) {
    const bool bgrx = frame.format == "BGRx";
    std::vector<uint8_t> rgb;
    rgb.reserve(frame.bytes.size() / 4 * 3);
    for (size_t i = 0; i + 3 < frame.bytes.size(); i += 4) {
        rgb.push_back(frame.bytes[i + (bgrx ? 2 : 0)]);
        rgb.push_back(frame.bytes[i + 1]);
        rgb.push_back(frame.bytes[i + (bgrx ? 0 : 2)]);
    }
    return rgb;
}

// "Threads:" and the like from /proc/self/status.
long statusField(const std::string &field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

// The element's GL thread and the threads the GL driver started from it, which carry its name, in this
// process.
int glThreads() {
    int count = 0;
    for (const auto &task : fs::directory_iterator("/proc/self/task"))
        count += slurp(task.path() / "comm") == "tannix-gl\n";
    return count;
}

long openDescriptors() {
    long count = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

class Element : public ScratchFolderTest {
  protected:
    Element() : ScratchFolderTest("tannix-gst-test-") {}

    // gst-launch-1.0 with these arguments (and variables before it); its output goes to the log.
    int launch(const std::string &arguments, const std::string &variables = "") {
        const std::string command =
            variables + " gst-launch-1.0 -q " + arguments + " >" + (folder / "log").string() + " 2>&1";
        return exitStatus(std::system(command.c_str()));
    }
};

const std::string data = std::string(" data=") + TANNIX_DATA;

struct RenderCase {
    const char *name;
    const char *scenes;
    double sceneSeconds;
    int fps, width, height;
    const char *format;
    double seconds;
};

// The core keeps its level, gain and random state from run to run, as in Winamp: each case is a process's
// first run, as every tannix-render run is.
class SameFrames : public Element, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(SameFrames, AsTannixRenderByteForByte) {
    const RenderCase &c = GetParam();
    const fs::path clip = writeClip("clip.wav", c.seconds), frames = folder / "frames";
    char options[256];
    std::snprintf(options, sizeof options, " --scenes %s --scene-seconds %g --fps %d --size %dx%d", c.scenes,
                  c.sceneSeconds, c.fps, c.width, c.height);
    const std::string render = std::string(TANNIX_RENDER) + " " + clip.string() + " --frames " +
                               frames.string() + options + " >/dev/null 2>&1";
    ASSERT_EQ(exitStatus(std::system(render.c_str())), 0);

    char caps[160];
    std::snprintf(caps, sizeof caps, "video/x-raw,format=%s,width=%d,height=%d,framerate=%d/1", c.format,
                  c.width, c.height, c.fps);
    char properties[128];
    std::snprintf(properties, sizeof properties, " scenes=%s scene-seconds=%g", c.scenes, c.sceneSeconds);
    Pipeline pipeline("filesrc location=" + clip.string() + " ! wavparse ! tannix" + data + properties +
                      " ! " + caps + " ! appsink name=out sync=false");
    ASSERT_TRUE(pipeline.play()) << pipeline.error();
    const std::vector<Frame> got = pipeline.pullAll();
    EXPECT_EQ(pipeline.error(), "");
    ASSERT_EQ(got.size(), size_t(std::llround(c.seconds * c.fps)));
    for (size_t n = 0; n < got.size(); ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05zu.png", n + 1);
        int width = 0, height = 0;
        const std::vector<uint8_t> rendered = readPicture((frames / name).string(), width, height);
        ASSERT_EQ(got[n].format, c.format);
        ASSERT_EQ(got[n].pts, frameTime(int64_t(n), c.fps)) << "frame " << n;
        ASSERT_TRUE(rgbOf(got[n]) == rendered) << "frame " << n << " differs from " << name;
    }
}

// Scene 3 is reached through the ring; 12 to 13 change after a second, at a rate whose frames are not whole
// numbers of samples (44100 / 24 = 1837.5).
INSTANTIATE_TEST_SUITE_P(Renders, SameFrames,
                         ::testing::Values(RenderCase{"RingToScene3", "3", 40, 30, 320, 240, "RGBx", 2.0},
                                           RenderCase{"TwoScenesAt24", "12-13", 1, 24, 192, 108, "BGRx",
                                                      1.5}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Element, LaunchLineMakesAVideo) {
    const fs::path clip = writeClip("song.wav", 1.0), video = folder / "song.mkv";
    ASSERT_EQ(launch("filesrc location=" + clip.string() + " ! decodebin ! audioconvert ! tannix" + data +
                     " ! video/x-raw,width=640,height=480 ! videoconvert ! matroskamux ! filesink location=" +
                     video.string()),
              0)
        << slurp(folder / "log");
    Pipeline back("filesrc location=" + video.string() + " ! matroskademux ! appsink name=out sync=false");
    ASSERT_TRUE(back.play()) << back.error();
    const std::vector<Frame> frames = back.pullAll();
    ASSERT_EQ(frames.size(), 30u);
    EXPECT_EQ(frames[0].width, 640);
    EXPECT_EQ(frames[0].height, 480);
    // Matroska keeps milliseconds.
    EXPECT_EQ(frames[29].pts, 967 * GST_MSECOND);
}

TEST_F(Element, PlaybinShowsItForAnAudioFile) {
    const fs::path clip = writeClip("song.wav", 1.0);
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    GstElement *vis = gst_element_factory_make("tannix", nullptr);
    GstElement *video = gst_element_factory_make("appsink", "out");
    GstElement *audio = gst_element_factory_make("fakesink", nullptr);
    ASSERT_TRUE(playbin && vis && video && audio);
    g_object_set(vis, "data", TANNIX_DATA, nullptr);
    g_object_set(video, "sync", FALSE, nullptr);
    g_object_set(audio, "sync", FALSE, nullptr);
    gchar *uri = gst_filename_to_uri(clip.c_str(), nullptr);
    g_object_set(playbin, "uri", uri, "vis-plugin", vis, "video-sink", video, "audio-sink", audio, nullptr);
    g_free(uri);
    gst_util_set_object_arg(G_OBJECT(playbin), "flags", "audio+vis");
    Pipeline pipeline(playbin);
    pipeline.out = GST_ELEMENT(gst_object_ref(video));
    ASSERT_TRUE(pipeline.play()) << pipeline.error();
    const std::vector<Frame> frames = pipeline.pullAll();
    EXPECT_EQ(pipeline.error(), "");
    ASSERT_EQ(frames.size(), 30u);
    EXPECT_EQ(frames[0].width, 1280);
    EXPECT_EQ(frames[0].height, 720);
}

TEST_F(Element, TakesAnySampleRateAndChannelCount) {
    struct Case {
        int rate, channels;
    };
    const Case cases[] = {{22050, 1}, {96000, 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
        // One second of a tone, in ten buffers.
        char description[400];
        std::snprintf(
            description, sizeof description,
            "audiotestsrc num-buffers=10 samplesperbuffer=%d ! audio/x-raw,rate=%d,channels=%d ! tannix%s"
            " ! video/x-raw,width=160,height=120 ! appsink name=out sync=false",
            c.rate / 10, c.rate, c.channels, data.c_str());
        Pipeline pipeline(description);
        ASSERT_TRUE(pipeline.play()) << pipeline.error();
        const std::vector<Frame> frames = pipeline.pullAll();
        EXPECT_EQ(pipeline.error(), "");
        ASSERT_EQ(frames.size(), 30u);
        for (size_t n = 0; n < frames.size(); ++n)
            ASSERT_EQ(frames[n].pts, frameTime(int64_t(n), 30));
    }
}

TEST_F(Element, SeekGoesOnFromWhereTheMusicIs) {
    const fs::path clip = writeClip("song.wav", 3.0);
    Pipeline pipeline("filesrc location=" + clip.string() + " ! wavparse ! tannix" + data +
                      " ! video/x-raw,width=160,height=120 ! appsink name=out sync=false max-buffers=2");
    ASSERT_TRUE(pipeline.play()) << pipeline.error();
    for (int n = 0; n < 5; ++n)
        ASSERT_EQ(pipeline.pull()->pts, frameTime(n, 30));
    ASSERT_TRUE(gst_element_seek_simple(pipeline.pipeline, GST_FORMAT_TIME,
                                        GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                        2 * GST_SECOND));
    // The frames after the seek are those of the music from 2 s: frame 60 on, to the end at 90.
    const std::vector<Frame> after = pipeline.pullAll();
    EXPECT_EQ(pipeline.error(), "");
    ASSERT_EQ(after.size(), 30u);
    for (size_t n = 0; n < after.size(); ++n)
        ASSERT_EQ(after[n].pts, frameTime(60 + int64_t(n), 30));
}

TEST_F(Element, NewSizeInMidStreamStartsAgainAtThatSize) {
    const fs::path clip = writeClip("song.wav", 1.0);
    Pipeline pipeline("filesrc location=" + clip.string() + " ! wavparse ! tannix" + data +
                      " ! capsfilter name=size caps=video/x-raw,width=320,height=240"
                      " ! appsink name=out sync=false max-buffers=1");
    ASSERT_TRUE(pipeline.play()) << pipeline.error();
    for (int n = 0; n < 3; ++n) {
        const std::optional<Frame> frame = pipeline.pull();
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->width, 320);
    }
    GstElement *size = pipeline.element("size");
    GstCaps *smaller = gst_caps_from_string("video/x-raw,width=160,height=120");
    g_object_set(size, "caps", smaller, nullptr);
    gst_caps_unref(smaller);
    gst_object_unref(size);
    std::vector<Frame> rest = pipeline.pullAll();
    EXPECT_EQ(pipeline.error(), "");
    // Every frame of the second still comes, the last ones at the new size, with all 160 × 120 × 4 bytes.
    ASSERT_EQ(rest.size(), 27u);
    for (size_t n = 0; n < rest.size(); ++n)
        ASSERT_EQ(rest[n].pts, frameTime(3 + int64_t(n), 30));
    EXPECT_EQ(rest.back().width, 160);
    EXPECT_EQ(rest.back().height, 120);
    EXPECT_EQ(rest.back().bytes.size(), 160u * 120u * 4u);
}

TEST_F(Element, NewFrameRateInMidStreamGoesOnFromWhereTheMusicIs) {
    // Two buffers of a second each, so that the change comes while the element renders one buffer's frames.
    Pipeline pipeline("audiotestsrc num-buffers=2 samplesperbuffer=44100 ! audio/x-raw,rate=44100 ! tannix" +
                      data +
                      " ! capsfilter name=rate caps=video/x-raw,width=64,height=48,framerate=30/1"
                      " ! appsink name=out sync=false max-buffers=1");
    ASSERT_TRUE(pipeline.play()) << pipeline.error();
    for (int n = 0; n < 3; ++n)
        ASSERT_EQ(pipeline.pull()->pts, frameTime(n, 30));
    GstElement *rate = pipeline.element("rate");
    GstCaps *faster = gst_caps_from_string("video/x-raw,width=64,height=48,framerate=60/1");
    g_object_set(rate, "caps", faster, nullptr);
    gst_caps_unref(faster);
    gst_object_unref(rate);
    const std::vector<Frame> rest = pipeline.pullAll();
    EXPECT_EQ(pipeline.error(), "");
    // The frames still at 30 go on from frame 3; the first at 60 is at the moment the next one at 30 would
    // have had (frame n at 30 is frame 2n at 60), none skipped, and the last is frame 119 of the two seconds.
    size_t at30 = 0;
    while (at30 < rest.size() && rest[at30].fps == 30) {
        ASSERT_EQ(rest[at30].pts, frameTime(3 + int64_t(at30), 30)) << "frame " << at30;
        ++at30;
    }
    const int64_t first60 = 2 * (3 + int64_t(at30));
    ASSERT_EQ(rest.size() - at30, size_t(120 - first60));
    for (size_t n = at30; n < rest.size(); ++n) {
        ASSERT_EQ(rest[n].fps, 60) << "frame " << n;
        ASSERT_EQ(rest[n].pts, frameTime(first60 + int64_t(n - at30), 60)) << "frame " << n;
    }
}

TEST_F(Element, StateChangesUpAndDownLeaveNothingBehind) {
    Pipeline pipeline("audiotestsrc is-live=false ! tannix" + data +
                      " ! video/x-raw,width=64,height=48 ! appsink name=out sync=false max-buffers=1");
    long descriptors = 0, resident = 0;
    for (int cycle = 0; cycle < 12; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        for (GstState state :
             {GST_STATE_READY, GST_STATE_PAUSED, GST_STATE_PLAYING, GST_STATE_PAUSED, GST_STATE_PLAYING})
            ASSERT_TRUE(pipeline.set(state)) << pipeline.error();
        for (int n = 0; n < 3; ++n)
            ASSERT_TRUE(pipeline.pull());
        EXPECT_GE(glThreads(), 1);
        for (GstState state : {GST_STATE_PAUSED, GST_STATE_READY, GST_STATE_NULL})
            ASSERT_TRUE(pipeline.set(state)) << pipeline.error();
        EXPECT_EQ(glThreads(), 0);
        // The first runs fill what GStreamer and Mesa keep for the process; from then on nothing may grow.
        if (cycle == 4) {
            descriptors = openDescriptors();
            resident = statusField("VmRSS");
        }
    }
    EXPECT_EQ(openDescriptors(), descriptors);
    // A run holds about 70 MB resident (its core's textures and meshes, its GL context, the driver's compiled
    // shaders), so one run's kept would show many times over. The heap's own creep, as each run's new
    // threads take their allocator arenas, stays under 5 MB over these seven cycles, even on a loaded
    // machine.
    EXPECT_LT(statusField("VmRSS") - resident, 16 * 1024) << "kB";
}

TEST_F(Element, SecondElementIsRefusedAndTheFirstGoesOn) {
    Pipeline first("audiotestsrc ! tannix name=first" + data +
                   " ! video/x-raw,width=64,height=48 ! appsink name=out sync=false max-buffers=1");
    ASSERT_TRUE(first.play()) << first.error();
    ASSERT_TRUE(first.pull());
    Pipeline second("audiotestsrc ! tannix name=second" + data +
                    " ! video/x-raw,width=64,height=48 ! appsink name=out sync=false max-buffers=1");
    EXPECT_EQ(gst_element_set_state(second.pipeline, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
    const std::string error = second.error();
    EXPECT_NE(error.find("Tannix runs once per process"), std::string::npos) << error;
    EXPECT_NE(error.find("\"first\""), std::string::npos) << error;
    for (int n = 0; n < 5; ++n)
        ASSERT_TRUE(first.pull());
    EXPECT_EQ(first.error(), "");
}

TEST_F(Element, WithoutPicturesOrEglItIsAnElementError) {
    struct Case {
        const char *what, *properties, *variables;
    };
    const Case cases[] = {
        {"no pictures", " data=/nonexistent/tannix", ""},
        // libglvnd finds no EGL driver at all.
        {"no EGL", data.c_str(), "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl.json"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int status = launch(std::string("audiotestsrc num-buffers=5 ! tannix") + c.properties +
                                      " ! video/x-raw,width=64,height=48 ! fakesink",
                                  c.variables);
        const std::string log = slurp(folder / "log");
        EXPECT_EQ(status, 1) << log; // an error, not a crash
        EXPECT_NE(log.find("Tannix cannot start at 64 x 48"), std::string::npos) << log;
    }
}

} // namespace

int main(int argc, char **argv) {
    // One heap for all threads: each run's GL thread is a new one, and memory it frees is then counted where
    // it was taken, so that a run's memory kept shows as growth and a thread's fresh heap does not.
    mallopt(M_ARENA_MAX, 1);
    // And large blocks always mapped on their own, returned whole when freed: the C library would otherwise
    // raise that threshold as such blocks come and go, and keep them in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // Only the build's plugin besides the system's, and a registry of the tests' own.
    setenv("GST_PLUGIN_PATH", TANNIX_GST_PLUGINS, 1);
    setenv("GST_REGISTRY", TANNIX_GST_REGISTRY, 1);
    ::testing::InitGoogleTest(&argc, argv);
    gst_init(&argc, &argv);
    return RUN_ALL_TESTS();
}
