// audio_file.h — music files in and out, through libsndfile.
//
// Reading: WAV, FLAC, Ogg Vorbis, MP3 (Debian 12's libsndfile decodes MPEG audio) and whatever else the
// installed libsndfile knows, recognised by the file's contents, never by its name. The whole file is decoded
// into memory as floats; that keeps the hosts simple (the renderer seeks freely) at about 21 MB a minute of
// 44.1 kHz stereo, so files longer than two hours are refused rather than risk running out of memory.
// Every failure is a named error with one line for the user; nothing here prints or exits.
//
// Writing: a 32-bit float WAV, the form in which the renderer hands the music to the video encoder.
#pragma once

#include "audio_clip.h"

#include <cstddef>
#include <string>

enum class AudioFileError {
    none,
    notFound,    // no such file
    notAFile,    // a folder, a device or a pipe: never opened, so that it cannot block or run forever
    unreadable,  // there, but cannot be read (permissions, I/O error)
    unsupported, // not a format libsndfile can decode (a text file, a picture, an unknown codec)
    damaged,     // recognised, but decoding failed part way
    empty,       // decodes to no samples at all
    tooLong,     // more than two hours
};

struct AudioFileResult {
    AudioFileError error = AudioFileError::none;
    std::string message; // when error is not none: "<path>: <what is wrong>", one line
};

AudioFileResult readAudioFile(const std::string &path, AudioClip &clip);

// Writes frames [firstFrame, firstFrame + frameCount) of the clip (cut to the clip's end) as a float WAV.
// False with a one-line message when it cannot.
bool writeWavFile(const std::string &path, const AudioClip &clip, size_t firstFrame, size_t frameCount,
                  std::string &message);
