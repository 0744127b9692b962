// element.cpp — the GStreamer element `tannix`: the plug-in's core as a visualisation, a subclass of pbutils'
// GstAudioVisualizer, which negotiates the video, allocates its buffers, keeps the segment and drops late
// frames on QoS; our render draws one frame of the core (core_session.h) into each buffer.
//
// What we do beside the base class, and why: it renders a frame whenever a buffer brings a frame's worth of
// audio, at the buffers' boundaries, and keeps the last frame's audio to render it again with the next
// buffer; so its frames neither fall at the frames' moments nor come once each. The audio is therefore taken
// in by our own chain function, which keeps it (pushed_music.h) and hands the base class one frame's count
// of samples at a time, each a fresh start (DISCONT) stamped with that frame's moment, so that it renders
// exactly one frame per frame of the video, at n / rate from the music's beginning, with the spectrum of the
// samples just before that moment — tannix-render's frames.
//
// The core is one per process: the element that reaches READY first holds it until it goes back to NULL; a
// second one fails its state change with an element error that says so. All GL work runs on a thread of the
// element's own (gl_thread.h). Init runs when the video's caps are set, again when its size changes.
#include "core_session.h"
#include "gl_thread.h"
#include "pushed_music.h"

#include "audio/SpectrumAnalyser.h"
#include "platform/data_lookup.h"
#include "plugin/frame.h"
#include "scene/SceneRing.h"

#include <gst/audio/audio.h>
#include <gst/gst.h>
#include <gst/pbutils/gstaudiovisualizer.h>
#include <gst/video/video.h>

#include <atomic>
#include <cmath>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

GST_DEBUG_CATEGORY_STATIC(tannix_debug);
#define GST_CAT_DEFAULT tannix_debug

namespace {

struct Settings {
    int scene = 1;
    std::string scenes;
    double sceneSeconds = SceneSchedule{}.secondsEach;
    bool hold = false;
    float gain = 1.0f;
    std::string data;
};

// Everything the element keeps beside its GObject fields.
struct State {
    std::mutex settingsLock; // guards settings and scheduleChanged
    Settings settings;
    bool scheduleChanged = true;

    std::mutex streamLock; // the stream: held by the chain and the serialized events
    GstPadChainFunction baseChain = nullptr;
    GstPadEventFunction baseEvent = nullptr;
    GstSegment segment{};
    std::unique_ptr<PushedMusic> music;
    bool floats = true;
    int64_t nextFrame = -1; // the next frame to render; -1 until the music's place is known
    FrameRate rate;
    int64_t rendering = 0; // the frame the base class is rendering now

    std::unique_ptr<GlThread> gl;
    CoreSession core; // on the GL thread only
};

} // namespace

struct GstTannix {
    GstAudioVisualizer parent;
    State *state;
};

struct GstTannixClass {
    GstAudioVisualizerClass parent_class;
};

G_DEFINE_TYPE(GstTannix, gst_tannix, GST_TYPE_AUDIO_VISUALIZER)

#define GST_TANNIX(object) (reinterpret_cast<GstTannix *>(object))

namespace {

enum { propNone, propScene, propScenes, propSceneSeconds, propHold, propGain, propData };

// Who holds the core now; null while nobody does.
std::atomic<GstTannix *> coreHolder{nullptr};

std::string defaultDataFolder;

// The installed data folder as the programs find theirs: beside the plugin when the pictures are there,
// else share/tannix under the prefix the plugin folder belongs to.
std::string findDataFolder() {
    namespace fs = std::filesystem;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&findDataFolder), &info) == 0 || !info.dli_fname)
        return "/usr/share/tannix/";
    std::error_code error;
    const fs::path plugins = fs::weakly_canonical(info.dli_fname, error).parent_path();
    if (std::optional<std::string> found =
            platform::dataDirectoryBeside(plugins.string(), TANNIX_DATA_FROM_PLUGIN))
        return *found;
    return (plugins / TANNIX_DATA_FROM_PLUGIN).lexically_normal().string();
}

const char srcCaps[] =
    // The default first: 1280 × 720 at 30 frames a second; then any size at 30, and 1280 × 720 at any rate,
    // since the base class fixes what is left open at its own defaults.
    "video/x-raw, format = (string) { BGRx, RGBx }, width = (int) 1280, height = (int) 720, "
    "framerate = (fraction) 30/1; "
    "video/x-raw, format = (string) { BGRx, RGBx }, width = (int) [ 1, 16384 ], height = (int) [ 1, 16384 ], "
    "framerate = (fraction) 30/1; "
    "video/x-raw, format = (string) { BGRx, RGBx }, width = (int) 1280, height = (int) 720, "
    "framerate = (fraction) [ 1/1, 1000/1 ]; "
    "video/x-raw, format = (string) { BGRx, RGBx }, width = (int) [ 1, 16384 ], height = (int) [ 1, 16384 ], "
    "framerate = (fraction) [ 1/1, 1000/1 ]";

const char sinkCaps[] = "audio/x-raw, format = (string) { F32LE, S16LE }, layout = (string) interleaved, "
                        "rate = (int) [ 1000, MAX ], channels = (int) [ 1, MAX ]";

State &state(gpointer element) { return *GST_TANNIX(element)->state; }

// The first frame at `rate` whose first sample is `sample` or later.
int64_t firstFrameFrom(int64_t sample, FrameRate rate, int sampleRate) {
    int64_t frame = int64_t(std::floor(double(sample) * rate.frames / (double(sampleRate) * rate.seconds)));
    frame = std::max<int64_t>(frame - 1, 0);
    while (sampleAt(rate, frame, sampleRate) < sample)
        ++frame;
    return frame;
}

// The stream's sample at a buffer's timestamp, counted from the music's beginning; -1 when unknown.
int64_t sampleOfTime(const GstSegment &segment, GstClockTime pts, int sampleRate) {
    if (!GST_CLOCK_TIME_IS_VALID(pts) || segment.format != GST_FORMAT_TIME)
        return -1;
    const guint64 streamTime = gst_segment_to_stream_time(&segment, GST_FORMAT_TIME, pts);
    if (!GST_CLOCK_TIME_IS_VALID(streamTime))
        return -1;
    return int64_t(gst_util_uint64_scale_round(streamTime, guint64(sampleRate), GST_SECOND));
}

// Hands the base class one frame: `frame`'s count of samples, stamped with its moment.
GstFlowReturn renderFrame(GstTannix *self, GstPad *pad, int64_t frame) {
    State &s = *self->state;
    GstAudioVisualizer *scope = &self->parent;
    const guint bytes = scope->req_spf * guint(GST_AUDIO_INFO_BPF(&scope->ainfo));
    GstBuffer *chunk = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    gst_buffer_memset(chunk, 0, 0, bytes);
    const GstClockTime moment =
        gst_util_uint64_scale(guint64(frame), GST_SECOND * guint64(s.rate.seconds), guint64(s.rate.frames));
    const guint64 position = gst_segment_position_from_stream_time(&s.segment, GST_FORMAT_TIME, moment);
    GST_BUFFER_PTS(chunk) = GST_CLOCK_TIME_IS_VALID(position) ? position : moment;
    GST_BUFFER_FLAG_SET(chunk, GST_BUFFER_FLAG_DISCONT);
    s.rendering = frame;
    return s.baseChain(pad, GST_OBJECT(self), chunk);
}

// The base class negotiates when a buffer comes; an empty one makes it do so before we need the rate.
GstFlowReturn negotiate(GstTannix *self, GstPad *pad) {
    GstBuffer *empty = gst_buffer_new();
    GST_BUFFER_FLAG_SET(empty, GST_BUFFER_FLAG_DISCONT);
    return self->state->baseChain(pad, GST_OBJECT(self), empty);
}

// Negotiates when downstream asks for a new format, or none is set yet. Called before each frame is stamped:
// the base class would otherwise negotiate inside that frame's own chain, with the frame stamped at the old
// rate already.
GstFlowReturn negotiateWhenAsked(GstTannix *self, GstPad *pad) {
    GstPad *src = gst_element_get_static_pad(GST_ELEMENT(self), "src");
    const bool unnegotiated = gst_pad_needs_reconfigure(src) || !gst_pad_has_current_caps(src);
    gst_object_unref(src);
    return unnegotiated ? negotiate(self, pad) : GST_FLOW_OK;
}

GstFlowReturn chain(GstPad *pad, GstObject *parent, GstBuffer *buffer) {
    GstTannix *self = GST_TANNIX(parent);
    State &s = *self->state;
    std::lock_guard<std::mutex> guard(s.streamLock);
    if (!s.music) {
        gst_buffer_unref(buffer);
        return GST_FLOW_NOT_NEGOTIATED;
    }
    if (const GstFlowReturn ret = negotiateWhenAsked(self, pad); ret != GST_FLOW_OK) {
        gst_buffer_unref(buffer);
        return ret;
    }
    if (!s.core.running() || s.rate.frames <= 0) {
        gst_buffer_unref(buffer);
        return GST_FLOW_NOT_NEGOTIATED;
    }

    PushedMusic &music = *s.music;
    const int sampleRate = music.sampleRate(), channels = music.channels();
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        gst_buffer_unref(buffer);
        return GST_FLOW_ERROR;
    }
    const size_t frameBytes = size_t(GST_AUDIO_INFO_BPF(&self->parent.ainfo));
    const size_t count = map.size / frameBytes;
    int64_t at = sampleOfTime(s.segment, GST_BUFFER_PTS(buffer), sampleRate);
    // Timestamps are rounded to nanoseconds: a millisecond either way is still the same stream.
    const int64_t slack = std::max(1, sampleRate / 1000);
    if (at < 0)
        at = s.nextFrame < 0 ? 0 : music.end();
    if (s.nextFrame >= 0 && at > music.end() + slack && at - music.end() <= sampleRate) {
        music.appendSilence(size_t(at - music.end())); // a gap in the stream is silence
    } else if (s.nextFrame < 0 || std::llabs(at - music.end()) > slack) {
        music.restart(at);
        s.nextFrame = firstFrameFrom(at, s.rate, sampleRate);
    }
    if (s.floats) {
        music.append(reinterpret_cast<const float *>(map.data), count);
    } else {
        std::vector<float> converted(count * size_t(channels));
        const int16_t *in = reinterpret_cast<const int16_t *>(map.data);
        for (size_t i = 0; i < converted.size(); ++i)
            converted[i] = float(in[i]) * (1.0f / 32768.0f);
        music.append(converted.data(), count);
    }
    gst_buffer_unmap(buffer, &map);
    gst_buffer_unref(buffer);

    // A frame is rendered once its own stretch of the music has come: the stream is then past its moment. A
    // new frame rate from downstream goes on from where the music is (setup maps the next frame to it).
    GstFlowReturn ret = GST_FLOW_OK;
    while (ret == GST_FLOW_OK) {
        ret = negotiateWhenAsked(self, pad);
        if (ret != GST_FLOW_OK || sampleAt(s.rate, s.nextFrame + 1, sampleRate) > music.end())
            break;
        ret = renderFrame(self, pad, s.nextFrame++);
    }
    music.forgetBefore(sampleAt(s.rate, s.nextFrame, sampleRate) - SpectrumAnalyser::fftSize);
    return ret;
}

// A new audio format: new music, which the core reads from the next frame on.
void takeAudioFormat(GstTannix *self, const GstAudioInfo &info) {
    State &s = *self->state;
    const int rate = GST_AUDIO_INFO_RATE(&info), channels = GST_AUDIO_INFO_CHANNELS(&info);
    const bool floats = GST_AUDIO_INFO_FORMAT(&info) == GST_AUDIO_FORMAT_F32LE;
    if (s.music && s.music->sampleRate() == rate && s.music->channels() == channels && s.floats == floats)
        return;
    auto music = std::make_unique<PushedMusic>(rate, channels);
    if (s.gl && s.core.running())
        s.gl->run([&] { s.core.setMusic(*music); });
    s.music = std::move(music);
    s.floats = floats;
    s.nextFrame = -1;
}

gboolean sinkEvent(GstPad *pad, GstObject *parent, GstEvent *event) {
    GstTannix *self = GST_TANNIX(parent);
    State &s = *self->state;
    switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_FLUSH_START: // from another thread, while the chain may still be pushing
        return s.baseEvent(pad, parent, event);
    case GST_EVENT_CAPS: {
        GstCaps *caps = nullptr;
        gst_event_parse_caps(event, &caps);
        GstAudioInfo info;
        const bool parsed = gst_audio_info_from_caps(&info, caps);
        std::lock_guard<std::mutex> guard(s.streamLock);
        // Before the base class, which may negotiate the video (and so start the core) on the spot.
        if (parsed)
            takeAudioFormat(self, info);
        return s.baseEvent(pad, parent, event);
    }
    case GST_EVENT_SEGMENT: {
        std::lock_guard<std::mutex> guard(s.streamLock);
        gst_event_copy_segment(event, &s.segment);
        return s.baseEvent(pad, parent, event);
    }
    case GST_EVENT_FLUSH_STOP: {
        std::lock_guard<std::mutex> guard(s.streamLock);
        s.nextFrame = -1;
        return s.baseEvent(pad, parent, event);
    }
    case GST_EVENT_EOS: {
        std::lock_guard<std::mutex> guard(s.streamLock);
        // The last frame, when at least half of its stretch came: tannix-render rounds a length to frames so.
        if (s.music && s.nextFrame >= 0 && s.core.running()) {
            const int rate = s.music->sampleRate();
            const int64_t from = sampleAt(s.rate, s.nextFrame, rate),
                          to = sampleAt(s.rate, s.nextFrame + 1, rate);
            if (from < s.music->end() && 2 * (s.music->end() - from) >= to - from) {
                s.music->appendSilence(size_t(to - s.music->end()));
                renderFrame(self, pad, s.nextFrame++);
            }
        }
        return s.baseEvent(pad, parent, event);
    }
    default:
        if (GST_EVENT_IS_SERIALIZED(event)) {
            std::lock_guard<std::mutex> guard(s.streamLock);
            return s.baseEvent(pad, parent, event);
        }
        return s.baseEvent(pad, parent, event);
    }
}

// The base class has the new video format in scope->vinfo; called from its chain, so under the stream lock.
gboolean setup(GstAudioVisualizer *scope) {
    GstTannix *self = GST_TANNIX(scope);
    State &s = *self->state;
    const int width = GST_VIDEO_INFO_WIDTH(&scope->vinfo), height = GST_VIDEO_INFO_HEIGHT(&scope->vinfo);
    const FrameRate rate{GST_VIDEO_INFO_FPS_N(&scope->vinfo), GST_VIDEO_INFO_FPS_D(&scope->vinfo)};
    if (rate.frames <= 0 || rate.seconds <= 0) {
        GST_ELEMENT_ERROR(self, CORE, NEGOTIATION,
                          ("Tannix needs a fixed frame rate, not %d/%d", rate.frames, rate.seconds),
                          (nullptr));
        return FALSE;
    }
    if (scope->req_spf == 0 || !s.music) {
        GST_ELEMENT_ERROR(self, CORE, NEGOTIATION,
                          ("%d frames a second are more than the audio's %d samples a second", rate.frames,
                           GST_AUDIO_INFO_RATE(&scope->ainfo)),
                          (nullptr));
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> guard(s.settingsLock);
        if (s.settings.sceneSeconds * rate.frames < rate.seconds) {
            GST_ELEMENT_ERROR(self, LIBRARY, SETTINGS,
                              ("scenes of %g s are shorter than a frame at %d/%d frames a second",
                               s.settings.sceneSeconds, rate.frames, rate.seconds),
                              (nullptr));
            return FALSE;
        }
    }
    if (s.nextFrame >= 0 && !(rate == s.rate))
        s.nextFrame =
            firstFrameFrom(sampleAt(s.rate, s.nextFrame, s.music->sampleRate()), rate, s.music->sampleRate());
    s.rate = rate;
    if (s.core.runningAt(width, height))
        return TRUE;
    std::string data;
    {
        std::lock_guard<std::mutex> guard(s.settingsLock);
        data = s.settings.data;
        s.scheduleChanged = true;
    }
    std::string problem;
    s.gl->run([&] { problem = s.core.start(width, height, data, *s.music); });
    if (!problem.empty()) {
        GST_ELEMENT_ERROR(self, LIBRARY, INIT, ("Tannix cannot start at %d x %d", width, height),
                          ("%s (data folder %s)", problem.c_str(), data.c_str()));
        return FALSE;
    }
    return TRUE;
}

gboolean render(GstAudioVisualizer *scope, GstBuffer *, GstVideoFrame *video) {
    GstTannix *self = GST_TANNIX(scope);
    State &s = *self->state;
    if (!s.core.running())
        return FALSE;
    bool hold = false;
    float gain = 0.0f;
    std::optional<SceneSchedule> schedule;
    {
        std::lock_guard<std::mutex> guard(s.settingsLock);
        const Settings &settings = s.settings;
        hold = settings.hold;
        gain = settings.gain;
        if (s.scheduleChanged) {
            std::string error;
            schedule = scheduleOf(settings.scenes, settings.scene, settings.sceneSeconds, error);
            s.scheduleChanged = false;
        }
    }
    uint8_t *pixels = static_cast<uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(video, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(video, 0);
    const bool bgrx = GST_VIDEO_FRAME_FORMAT(video) == GST_VIDEO_FORMAT_BGRx;
    s.gl->run([&] {
        if (schedule)
            s.core.setSchedule(*schedule);
        s.core.render(s.rendering, s.rate, hold, gain, pixels, stride, bgrx);
    });
    return TRUE;
}

void setProperty(GObject *object, guint id, const GValue *value, GParamSpec *spec) {
    State &s = state(object);
    std::lock_guard<std::mutex> guard(s.settingsLock);
    Settings &settings = s.settings;
    switch (id) {
    case propScene:
        settings.scene = g_value_get_int(value);
        s.scheduleChanged = true;
        break;
    case propScenes: {
        const char *text = g_value_get_string(value);
        std::string error;
        if (text && *text && !parseSceneList(text, int(sceneRing().size()), error)) {
            GST_WARNING_OBJECT(object, "scenes \"%s\": %s; the list stays \"%s\"", text, error.c_str(),
                               settings.scenes.c_str());
            g_warning("tannix: scenes \"%s\": %s; the list stays \"%s\"", text, error.c_str(),
                      settings.scenes.c_str());
            break;
        }
        settings.scenes = text ? text : "";
        s.scheduleChanged = true;
        break;
    }
    case propSceneSeconds:
        settings.sceneSeconds = g_value_get_double(value);
        s.scheduleChanged = true;
        break;
    case propHold:
        settings.hold = g_value_get_boolean(value);
        break;
    case propGain:
        settings.gain = g_value_get_float(value);
        break;
    case propData: {
        const char *text = g_value_get_string(value);
        settings.data = text && *text ? text : defaultDataFolder;
        break;
    }
    default:
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    }
}

void getProperty(GObject *object, guint id, GValue *value, GParamSpec *spec) {
    State &s = state(object);
    std::lock_guard<std::mutex> guard(s.settingsLock);
    const Settings &settings = s.settings;
    switch (id) {
    case propScene:
        g_value_set_int(value, settings.scene);
        break;
    case propScenes:
        g_value_set_string(value, settings.scenes.c_str());
        break;
    case propSceneSeconds:
        g_value_set_double(value, settings.sceneSeconds);
        break;
    case propHold:
        g_value_set_boolean(value, settings.hold);
        break;
    case propGain:
        g_value_set_float(value, settings.gain);
        break;
    case propData:
        g_value_set_string(value, settings.data.c_str());
        break;
    default:
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    }
}

void releaseCore(GstTannix *self) {
    State &s = *self->state;
    if (s.gl) {
        s.gl->run([&] { s.core.stop(); });
        s.gl.reset();
    }
    GstTannix *holder = self;
    coreHolder.compare_exchange_strong(holder, nullptr);
}

GstStateChangeReturn changeState(GstElement *element, GstStateChange transition) {
    GstTannix *self = GST_TANNIX(element);
    State &s = *self->state;
    if (transition == GST_STATE_CHANGE_NULL_TO_READY) {
        GstTannix *none = nullptr;
        if (!coreHolder.compare_exchange_strong(none, self)) {
            gchar *name = gst_object_get_name(GST_OBJECT(none));
            GST_ELEMENT_ERROR(
                self, RESOURCE, BUSY,
                ("Tannix runs once per process, and element \"%s\" is running it already", name ? name : "?"),
                ("the plug-in's core is one set of module-wide state; take that element to NULL "
                 "before this one starts"));
            g_free(name);
            return GST_STATE_CHANGE_FAILURE;
        }
        s.gl = std::make_unique<GlThread>();
    }
    if (transition == GST_STATE_CHANGE_READY_TO_PAUSED) {
        std::lock_guard<std::mutex> guard(s.streamLock);
        gst_segment_init(&s.segment, GST_FORMAT_TIME);
        s.nextFrame = -1;
    }
    const GstStateChangeReturn ret =
        GST_ELEMENT_CLASS(gst_tannix_parent_class)->change_state(element, transition);
    if (transition == GST_STATE_CHANGE_PAUSED_TO_READY) {
        std::lock_guard<std::mutex> guard(s.streamLock);
        if (s.gl)
            s.gl->run([&] { s.core.stop(); });
        s.music.reset();
    }
    if (transition == GST_STATE_CHANGE_READY_TO_NULL ||
        (ret == GST_STATE_CHANGE_FAILURE && transition == GST_STATE_CHANGE_NULL_TO_READY))
        releaseCore(self);
    return ret;
}

void finalize(GObject *object) {
    GstTannix *self = GST_TANNIX(object);
    releaseCore(self);
    delete self->state;
    G_OBJECT_CLASS(gst_tannix_parent_class)->finalize(object);
}

} // namespace

static void gst_tannix_class_init(GstTannixClass *klass) {
    GObjectClass *object = G_OBJECT_CLASS(klass);
    GstElementClass *element = GST_ELEMENT_CLASS(klass);
    GstAudioVisualizerClass *scope = GST_AUDIO_VISUALIZER_CLASS(klass);
    defaultDataFolder = findDataFolder();

    object->set_property = setProperty;
    object->get_property = getProperty;
    object->finalize = finalize;
    const auto flags = GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING);
    const int ring = int(sceneRing().size());
    g_object_class_install_property(
        object, propScene,
        g_param_spec_int(
            "scene", "First scene",
            "The ring position the ring is shown from, each scene for scene-seconds, when scenes is "
            "empty (as tannix-render's --scene)",
            1, ring, 1, flags));
    g_object_class_install_property(
        object, propScenes,
        g_param_spec_string(
            "scenes", "Scene list",
            "The scenes to show, in order and again from the start when done: ring positions and "
            "ranges such as \"3,7,12-15\" or \"15-12\", counted from the music's beginning (as "
            "tannix-render's --scenes); empty for the ring from scene",
            "", flags));
    g_object_class_install_property(
        object, propSceneSeconds,
        g_param_spec_double("scene-seconds", "Seconds per scene",
                            "How long each scene of the list is shown, in seconds of the music (as "
                            "tannix-render's --scene-seconds)",
                            0.001, 1e9, SceneSchedule{}.secondsEach, flags));
    g_object_class_install_property(
        object, propHold,
        g_param_spec_boolean("hold", "Hold",
                             "Hold the scene shown (the H key): it starts afresh at each change of the list "
                             "instead of giving way",
                             FALSE, flags));
    g_object_class_install_property(
        object, propGain,
        g_param_spec_float("gain", "Gain",
                           "How strongly the scenes follow the level of the music (F7 and F8 in the plug-in)",
                           0.0f, largestGain, 1.0f, flags));
    g_object_class_install_property(
        object, propData,
        g_param_spec_string(
            "data", "Data folder",
            "The folder with the Pelagor pictures and plugin.ini, read when the visualisation "
            "starts; empty for the installed one",
            defaultDataFolder.c_str(), GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));

    gst_element_class_set_static_metadata(
        element, "Tannix visualisation", "Visualization",
        "A ring of 29 OpenGL scenes that follow the music, 40 seconds each, drawn offscreen (EGL) into raw "
        "video frames of any size and rate; one per process",
        "Tannix developers <tannix@tannix.example.org>");
    gst_element_class_add_pad_template(
        element, gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, gst_caps_from_string(srcCaps)));
    gst_element_class_add_pad_template(
        element, gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, gst_caps_from_string(sinkCaps)));
    element->change_state = changeState;
    scope->setup = setup;
    scope->render = render;
}

static void gst_tannix_init(GstTannix *self) {
    self->state = new State;
    self->state->settings.data = defaultDataFolder;
    // The base class's shading would blend the last frame into this one; ours are the core's frames alone.
    g_object_set(self, "shader", 0, nullptr);
    GstPad *sink = gst_element_get_static_pad(GST_ELEMENT(self), "sink");
    self->state->baseChain = GST_PAD_CHAINFUNC(sink);
    self->state->baseEvent = GST_PAD_EVENTFUNC(sink);
    gst_pad_set_chain_function(sink, chain);
    gst_pad_set_event_function(sink, sinkEvent);
    gst_object_unref(sink);
}

static gboolean pluginInit(GstPlugin *plugin) {
    GST_DEBUG_CATEGORY_INIT(tannix_debug, "tannix", 0, "Tannix visualisation");
    return gst_element_register(plugin, "tannix", GST_RANK_NONE, gst_tannix_get_type());
}

// GStreamer names the package a plugin comes in.
#define PACKAGE "tannix"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, tannix, "The Tannix music visualisation", pluginInit,
                  TANNIX_VERSION, GST_LICENSE_UNKNOWN, "tannix", "https://tannix.example.org/")
