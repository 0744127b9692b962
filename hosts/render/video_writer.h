// video_writer.h — the ffmpeg program as the video encoder: raw frames, in the layout and row order the GL
// driver reads them, go through a pipe to its standard input, where ffmpeg's own converter turns them; the
// music ffmpeg reads itself, straight from the music file (seeking in it to the rendered span, in the
// container and stream our own decoder used), and out comes the container and codecs of video_format.h,
// with a chapter per scene shown, so that a player jumps from scene to scene. ffmpeg is started with an
// argument vector (posix_spawnp), never through a shell, and the music file is handed to it as the descriptor
// our decoder read (ffmpeg opens it as /dev/fd/3), so no file name can change the command or be taken for an
// address, and ffmpeg reads the very file that was checked; it runs in its own process group, so that a
// Ctrl+C reaches only us and we decide what becomes of the half-written output. What ffmpeg says goes to a
// file in memory and is shown only when it fails: the decoding errors of a damaged music file are reported
// once, by our own decoder, in one line.
#pragma once

#include "frame_rate.h"
#include "video_format.h"

#include <cstdint>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

// Where the video's sound comes from: a span of a music file.
struct AudioInput {
    std::string path;      // empty: a video without sound
    int descriptor = -1;   // the file open for reading, when it is; read instead of opening `path` again
    std::string container; // FFmpeg's name for the file's container ("flac", "mov", "wav", ...)
    int stream = 0;        // the index of the sound's stream in the file
    double start = 0;      // seconds into the file
    double seconds = 0;    // how much of it: the video's length
    double sounding = -1;  // how much of that to take from the file, silence after; -1: all of it
};

// A stretch of the video a player can jump to: frames [first, end), counted from the video's first.
struct Chapter {
    long first = 0, end = 0;
    std::string title;
};

// The chapters as ffmpeg's metadata file: times in frames of `fps`, so that each is exact.
std::string chapterMetadata(const std::vector<Chapter> &chapters, FrameRate fps);

// Empty when the installed ffmpeg has the codec's encoder; else one line that names what is missing. Asks
// ffmpeg for its list of encoders, once a call: the caller asks only for a codec other than H.264's, which
// every ffmpeg has.
std::string missingEncoder(Codec codec);

class VideoWriter {
  public:
    VideoWriter() = default;
    ~VideoWriter(); // an unfinished encoder is killed and reaped
    VideoWriter(const VideoWriter &) = delete;
    VideoWriter &operator=(const VideoWriter &) = delete;

    // Starts ffmpeg writing outputPath (an existing file is replaced) in `format`, `fps` frames a second,
    // with the sound from `audio` and the chapters given. False, with error(), when ffmpeg cannot be
    // started.
    bool start(const std::string &outputPath, int width, int height, const VideoFormat &format, FrameRate fps,
               const AudioInput &audio, const std::vector<Chapter> &chapters);

    // One frame of width × height BGRA pixels, bottom row first, as PixelReader gives them.
    bool write(std::span<const uint8_t> pixels);

    // Ends the input and waits for ffmpeg; true when it finished without error.
    bool finish();

    const std::string &error() const { return failure; }

  private:
    bool stopped(const std::string &what);

    std::string ffmpegSaid() const;

    pid_t pid = -1;
    int pipe = -1;
    int log = -1;         // ffmpeg's stderr, in memory: shown only when it fails
    int chapterFile = -1; // the chapters' metadata, in memory: ffmpeg reads it as /dev/fd/4
    size_t frameBytes = 0;
    std::string failure;
};
