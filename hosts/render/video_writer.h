// video_writer.h — the ffmpeg program as the video encoder: raw RGB frames go through a pipe to its standard
// input, the music comes from a WAV file, and out comes H.264 in yuv420p with AAC in MP4, which ordinary
// players show. ffmpeg is started with an argument vector (posix_spawnp), never through a shell, so no file
// name can change the command; it runs in its own process group, so that a Ctrl+C reaches only us and we
// decide what becomes of the half-written output.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

class VideoWriter {
  public:
    VideoWriter() = default;
    ~VideoWriter(); // an unfinished encoder is killed and reaped
    VideoWriter(const VideoWriter &) = delete;
    VideoWriter &operator=(const VideoWriter &) = delete;

    // Starts ffmpeg writing outputPath (an existing file is replaced). audioWav empty: a video without
    // sound. False, with error(), when ffmpeg cannot be started.
    bool start(const std::string &outputPath, int width, int height, int fps, const std::string &audioWav);

    // One frame of width × height RGB pixels, top row first.
    bool write(const std::vector<uint8_t> &rgb);

    // Ends the input and waits for ffmpeg; true when it finished without error.
    bool finish();

    const std::string &error() const { return failure; }

  private:
    bool stopped(const std::string &what);

    pid_t pid = -1;
    int pipe = -1;
    size_t frameBytes = 0;
    std::string failure;
};
