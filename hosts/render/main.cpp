// tannix-render — the visualisation of a music file (or of the built-in demo track), rendered offscreen frame
// by frame into a video, PNG frames or a contact sheet of every scene.
// It drives the plug-in exactly as a Winamp host does (header, module 0, Init, Render per frame, Quit), with
// the record filled by the spectrum analyser from the music at each frame's moment and a virtual clock one
// frame further every frame, so the same input gives the same frames on every run and every machine.
// This file puts the pieces together: the options (options.cpp), the music, the outputs (output_file.cpp),
// the plug-in, the frame loop (frame_loop.cpp) and the encoder (video_writer.cpp); a folder of videos is
// made by jobs of this very program (video_folder.cpp).
#include "audio_file.h"
#include "demo_track.h"
#include "frame_loop.h"
#include "offscreen_answers.h"
#include "options.h"
#include "output_file.h"
#include "platform/platform.h"
#include "plugin/display.h"
#include "plugin/display_egl.h"
#include "plugin/module.h"
#include "plugin/pixel_reader.h"
#include "plugin/vis.h"
#include "progress.h"
#include "scene/SceneDirector.h"
#include "scene/SceneRing.h"
#include "scene_schedule.h"
#include "scene_title.h"
#include "thread_split.h"
#include "time_text.h"
#include "video_folder.h"
#include "video_writer.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace {

// Exit statuses.
constexpr int done = 0, failed = 1, badInput = 2;

// The modules' start-up question has one answer offscreen; any other box is reported and answered safely.
int answerMessage(const platform::MessageRequest &request) {
    if (!isStartUpQuestion(request))
        std::fprintf(stderr, "tannix-render: %s: %s\n", request.caption.c_str(), request.text.c_str());
    return offscreenAnswer(request);
}

int complain(const std::string &message, int status) {
    std::fprintf(stderr, "tannix-render: %s\n", message.c_str());
    return status;
}

// Names that would overwrite what the person owns, or two outputs one another: the music file itself under
// any name or link, or the same place for the video and the frames. Empty when there are none.
std::string outputsProblem(const Options &options, const AudioFile *file) {
    namespace fs = std::filesystem;
    const std::optional<FileIdentity> music = file ? identityOf(file->descriptor()) : std::nullopt;
    for (const auto &[name, path] :
         {std::pair{"-o", &options.video}, std::pair{"--contact-sheet", &options.contactSheet},
          std::pair{"--frames", &options.framesDir}})
        if (!path->empty() && music && identityOf(*path) == music)
            return std::string(name) + " " + *path + ": that is the music file itself (" + options.input +
                   ")";
    if (!options.video.empty() && !options.framesDir.empty()) {
        const std::optional<FileIdentity> video = identityOf(options.video);
        if (fs::path(options.video).lexically_normal() == fs::path(options.framesDir).lexically_normal() ||
            (video && video == identityOf(options.framesDir)))
            return "-o and --frames name the same place (" + options.video + ")";
    }
    return "";
}

// What part of the music becomes frames.
struct Span {
    double start;
    long frames; // in all, or per scene and moment for the contact sheet
    // The contact sheet's candidate moments: where each of its plays of a scene begins. Without --start
    // the sheet tries a quiet, a middling and a loud stretch of the music and keeps each scene's picture
    // with the most to see; --start forces one.
    std::vector<double> sheetStarts;
};

// Where the sheet's plays begin without --start: in the demo track the end of the quiet intro, the build
// and the loud middle; in a file of unknown shape a fifth, a third and half way in.
std::vector<double> sheetStarts(const Options &options, double length) {
    if (options.input.empty())
        return {demoTrackQuietMoment, demoTrackBuildMoment, demoTrackLoudMoment};
    return {length / 5, length / 3, length / 2};
}

std::optional<Span> chooseSpan(const Options &options, const MusicSource *music, std::string &error) {
    const bool sheet = !options.contactSheet.empty();
    const double length = music ? music->seconds() : std::numeric_limits<double>::infinity();
    const double start = options.start.value_or(0.0);
    if (start >= length) {
        char text[128];
        std::snprintf(text, sizeof text, "--start %g is past the end of the music (%.1f s)", start, length);
        error = text;
        return std::nullopt;
    }
    // The sheet's plays, and the synthetic signal, which has no end, last --duration or 3 s.
    const long frames = sheet || !music ? std::max(1L, options.fps.framesIn(options.duration.value_or(3.0)))
                                        : framesOfMusic(options, length);
    Span span{start, frames, {start}};
    if (sheet && !options.start && music)
        span.sheetStarts = sheetStarts(options, length);
    return span;
}

// The music: the file, the demo track, or none for the synthetic signal. The file is kept in `file` too, for
// the encoder that reads its sound. False after saying why the file cannot be read.
bool openMusic(const Options &options, std::unique_ptr<MusicSource> &music, const AudioFile *&file) {
    file = nullptr;
    if (options.input.empty()) {
        if (!options.signal)
            music = openDemoTrack();
        return true;
    }
    std::unique_ptr<AudioFile> opened;
    const AudioFileResult read = AudioFile::open(options.input, opened);
    if (read.error != AudioFileError::none) {
        complain(read.message, badInput);
        return false;
    }
    file = opened.get();
    music = std::move(opened);
    return true;
}

// How much of the span the music decodes before it stops (all of it where it does not): the video's sound
// goes silent where its picture does, whatever ffmpeg's own decoder would make of the damage.
double decodedSeconds(MusicSource &music, double start, double seconds) {
    const int rate = music.sampleRate();
    const int64_t count = std::llround(seconds * rate);
    std::vector<float> block(size_t(65536) * size_t(music.channels()));
    music.seek(std::llround(start * rate));
    int64_t decoded = 0;
    while (decoded < count && interruptSignal() == 0) {
        const size_t wanted = size_t(std::min<int64_t>(count - decoded, 65536));
        const size_t got = music.read(block.data(), wanted);
        decoded += int64_t(got);
        if (got < wanted)
            break;
    }
    return double(decoded) / rate;
}

struct Outputs {
    MadeFolders folders; // first, so that it goes last, once the outputs in them are gone
    std::unique_ptr<OutputFile> video, demoSound, sheet;
    std::unique_ptr<OutputFolder> frames;
    AudioInput sound; // the video's
};

// Reserves every output before any work, so that a place that cannot be written is a bad option. The video's
// sound is read by the encoder from the music file itself; the demo track, which has no file, is written
// out as a WAV beside the video first. The exit status: done, or what went wrong.
int prepareOutputs(const Options &options, MusicSource *music, const AudioFile *file, const Span &span,
                   Outputs &outputs) {
    namespace fs = std::filesystem;
    std::string error;
    if (!options.framesDir.empty()) {
        if (!outputs.folders.make(folderAround(options.framesDir), error))
            return complain(error, badInput);
        outputs.frames = std::make_unique<OutputFolder>(options.framesDir);
        if (!outputs.frames->ok())
            return complain(outputs.frames->error(), badInput);
    }
    for (auto [path, file] :
         {std::pair{&options.video, &outputs.video}, std::pair{&options.contactSheet, &outputs.sheet}}) {
        if (path->empty())
            continue;
        if (!outputs.folders.make(fs::path(*path).parent_path().string(), error))
            return complain(error, badInput);
        *file = std::make_unique<OutputFile>(*path);
        if (!(*file)->ok())
            return complain((*file)->error(), badInput);
    }
    if (!outputs.video || !music)
        return done;
    const double seconds = options.fps.moment(span.frames);
    if (file) {
        outputs.sound.path = options.input;
        outputs.sound.descriptor = file->descriptor();
        outputs.sound.container = file->containerName();
        outputs.sound.stream = file->streamIndex();
        outputs.sound.start = span.start;
        outputs.sound.seconds = seconds;
        outputs.sound.sounding = decodedSeconds(*music, span.start, seconds);
        return done;
    }
    outputs.demoSound = std::make_unique<OutputFile>(options.video, ".wav");
    if (!outputs.demoSound->ok())
        return complain(outputs.demoSound->error(), failed);
    // A source of its own, so that the one the frames are analysed from stays where it is.
    const std::unique_ptr<MusicSource> demo = openDemoTrack();
    const int64_t first = std::llround(span.start * demo->sampleRate());
    if (!writeWavFile(outputs.demoSound->temporaryPath(), *demo, first,
                      std::llround(seconds * demo->sampleRate()), error))
        return complain(error, failed);
    outputs.sound.path = outputs.demoSound->temporaryPath();
    outputs.sound.container = "wav";
    outputs.sound.seconds = seconds;
    return done;
}

// Init as a Winamp host calls it, offscreen, at the size asked for; null after saying it failed.
winampVisModule *startPlugin(const Options &options, const MusicSource *music) {
    platform::setMessageAnswerer(answerMessage);
    // A running system's clock: the frame timer's first measurement then falls back, as it does on Windows.
    platform::setVirtualClock(uint64_t(3600) * 1000000u);
    if (options.dataDir)
        platform::setLibraryDirectory(*options.dataDir);
    winampVisModule *vis = winampVisGetHeader()->getModule(0);
    if (options.size)
        requestDisplaySize(options.size->width, options.size->height);
    vis->sRate = music ? music->sampleRate() : 44100;
    vis->nCh = music ? music->channels() : 2;
    shareCoresWithRasteriser();
    if (vis->Init(vis) != 0) {
        complain("the visualisation could not start", failed);
        return nullptr;
    }
    return vis;
}

// A chapter for each scene the span shows, from the schedule, named with its ring position and its name in
// words ("12 Quad swarm"), its frames counted from the span's first.
std::vector<Chapter> chaptersOf(const Options &options, const Span &span) {
    const std::vector<ScheduledScene> scenes =
        scenesOfSpan(sceneSchedule(options), span.start, span.frames, options.fps);
    std::vector<Chapter> chapters;
    for (const ScheduledScene &scene : scenes) {
        const long first = options.fps.framesIn(scene.start - span.start);
        if (!chapters.empty())
            chapters.back().end = first;
        chapters.push_back({first, span.frames, sceneTitle(scene.position)});
    }
    return chapters;
}

int renderFrames(const Options &options, winampVisModule &vis, MusicSource *music, const Span &span,
                 Outputs &outputs, std::vector<ScheduledScene> &shown) {
    const bool showProgress = !options.quiet && isatty(fileno(stderr));
    const bool sheet = outputs.sheet != nullptr;
    FrameRunner runner(vis, options.fps, music,
                       options.signal.value_or(sheet ? SyntheticSignal::loud : SyntheticSignal::beat));
    if (sheet) {
        const long later = long(span.sheetStarts.size() - 1) * laterPlayFrames(span.frames);
        Progress progress(showProgress, long(sceneRing().size()) * (span.frames + later + 1),
                          options.fps.perSecond());
        return renderContactSheet(runner, span.sheetStarts, span.frames, outputs.sheet->temporaryPath(),
                                  progress);
    }
    PixelReader reader(framesInFlight);
    VideoWriter writer;
    const VideoFormat format = videoFormat(options);
    const CodecInfo &codec = codecInfo(format.codec);
    // A size from the settings file is known only now; --size was checked with the options.
    const DisplaySize drawn{reader.width(), reader.height()};
    if (outputs.video && codec.evenSides && !evenSides(drawn))
        return complain("the display is " + sizeText(drawn) +
                            ", from the settings: a video needs an even width and height (" + codec.words +
                            " keeps colour for two pixels together)",
                        badInput);
    if (outputs.video && !writer.start(outputs.video->temporaryPath(), reader.width(), reader.height(),
                                       format, options.fps, outputs.sound, chaptersOf(options, span)))
        return complain(writer.error(), failed);
    Progress progress(showProgress, span.frames, options.fps.perSecond(), options.progressDescriptor);
    ScheduleSteering steering(sceneSchedule(options));
    reachFirstScene(runner, steering, *director, span.start);
    return renderSequence(runner, reader, span.start, span.frames, steering,
                          outputs.video ? &writer : nullptr,
                          outputs.frames ? outputs.frames->temporaryPath() : "", progress, shown);
}

// Each scene shown, with the moment of its first frame from the first frame rendered: where a player's
// chapter would begin.
void sayScenesShown(const std::vector<ScheduledScene> &shown, double start) {
    if (shown.empty())
        return;
    std::printf("scenes shown, from the first frame:\n");
    for (const ScheduledScene &scene : shown)
        std::printf("  %s  %2d %s\n", clockText(scene.start - start).c_str(), scene.position,
                    scene.position > 0 ? sceneRing()[size_t(scene.position - 1)].name : "?");
}

// Everything after the options: the exit status. Interrupted runs return here too, their outputs gone.
// Music that stopped decoding part way is rendered as far as it goes, silence after, and the outputs kept;
// the run then ends with the line that says where and with status 2, as other music that cannot be read
// does, so that a script sees the input was at fault and not the rendering.
int run(const Options &options) {
    if (options.size)
        if (const std::string problem = offscreenSizeProblem(options.size->width, options.size->height);
            !problem.empty())
            return complain("--size " + sizeText(*options.size) + ": " + problem, badInput);
    // A folder run's jobs come after their parent asked.
    const Codec codec = videoFormat(options).codec;
    if (!options.video.empty() && codec != Codec::h264 && options.progressDescriptor < 0)
        if (const std::string missing = missingEncoder(codec); !missing.empty())
            return complain(missing, failed);
    if (options.videoFolder)
        return renderVideoFolder(options);
    std::unique_ptr<MusicSource> music;
    const AudioFile *file = nullptr;
    if (!openMusic(options, music, file))
        return badInput;
    std::string error;
    if (const std::string problem = outputsProblem(options, file); !problem.empty())
        return complain(problem, badInput);
    const std::optional<Span> span = chooseSpan(options, music.get(), error);
    if (!span)
        return complain(error, badInput);
    Outputs outputs;
    if (const int status = prepareOutputs(options, music.get(), file, *span, outputs); status != done)
        return status;
    if (interruptSignal() != 0)
        return failed;

    winampVisModule *vis = startPlugin(options, music.get());
    if (!vis)
        return failed;
    std::vector<ScheduledScene> shown;
    const int status = renderFrames(options, *vis, music.get(), *span, outputs, shown);
    vis->Quit(vis);
    if (interruptSignal() != 0)
        return failed;
    if (status != done)
        return status;

    for (OutputFile *file : {outputs.video.get(), outputs.sheet.get()})
        if (file && !file->commit())
            return complain(file->error(), failed);
    if (outputs.frames && !outputs.frames->commit())
        return complain(outputs.frames->error(), failed);
    if (outputs.video)
        std::printf("video in %s\n", options.video.c_str());
    if (!options.framesDir.empty())
        std::printf("%ld frames in %s\n", span->frames, options.framesDir.c_str());
    sayScenesShown(shown, span->start);
    if (outputs.sheet)
        std::printf("%zu scenes in %s\n", sceneRing().size(), options.contactSheet.c_str());
    if (music && !music->trouble().empty())
        return complain(music->trouble(), badInput);
    return done;
}

} // namespace

int main(int argc, char **argv) {
    const auto parsed = parseOptions(argc, argv);
    if (std::holds_alternative<HelpRequested>(parsed)) {
        std::fputs(renderUsage, stdout);
        return done;
    }
    if (const auto *error = std::get_if<OptionError>(&parsed))
        return complain(error->message + " (try --help)", badInput);
    installInterruptHandlers();
    // A folder run's job ends with its parent, as it would by the parent's own signal.
    if (std::get<Options>(parsed).progressDescriptor >= 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() == 1)
            return failed;
    }
    const int status = run(std::get<Options>(parsed));
    if (interruptSignal() != 0)
        dieOfInterrupt();
    return status;
}
