// audio_file.h — music files in, through FFmpeg's libraries, and our own float WAV out.
//
// Reading: whatever FFmpeg's demuxers and decoders know (WAV, FLAC, Ogg Vorbis and Opus, MP3, M4A with AAC
// or ALAC, WMA, APE, WavPack, the sound of a video file, ...), recognised by the file's contents, never by
// its name. The file is decoded as it is read (music_source.h): memory does not grow with its length, and
// there is no limit to it. A jump decodes from a second before the frame asked for and drops what precedes
// it, so that it lands on that very frame with the decoder settled: the samples after it are those a
// reading from the start gives, to the bit for lossless files and for the usual lossy codecs (AAC's noise
// substitution alone draws other noise). Containers that count time coarser than samples (ASF, so WMA,
// counts milliseconds) land within that. Every failure to open is a named error
// with one line for the user; a file that stops decoding part way says where (MusicSource::trouble()).
// Nothing here prints or exits; FFmpeg's own log is silenced, since every problem is reported here.
//
// What it deliberately does not do: open anything but the one regular file it was given. The file is
// checked and opened here, and FFmpeg reads it through that descriptor only, so no name is ever taken for
// a protocol or a URL, and a file that refers to other files or addresses (a playlist, a reference movie)
// gets none of them.
//
// Writing: a 32-bit float WAV with the plain 44-byte header, the form in which the renderer hands the demo
// track to the video encoder, and in which tests write their music.
#pragma once

#include "audio_clip.h"
#include "music_source.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

enum class AudioFileError {
    none,
    notFound,    // no such file
    notAFile,    // a folder, a device or a pipe: never opened, so that it cannot block or run forever
    unreadable,  // there, but cannot be read (permissions, I/O error)
    unsupported, // no sound FFmpeg can decode (a text file, a picture, a film without sound, an unknown
                 // codec)
    damaged,     // recognised, but its sound cannot be decoded from the start
    empty,       // decodes to no samples at all
};

struct AudioFileResult {
    AudioFileError error = AudioFileError::none;
    std::string message; // when error is not none: "<path>: <what is wrong>", one line
};

class AudioFile final : public MusicSource {
  public:
    // Opens the file and decodes its first frames; on failure `file` stays null.
    static AudioFileResult open(const std::string &path, std::unique_ptr<AudioFile> &file);
    ~AudioFile() override;
    AudioFile(const AudioFile &) = delete;
    AudioFile &operator=(const AudioFile &) = delete;

    int sampleRate() const override;
    int channels() const override;
    int64_t frames() const override;
    size_t read(float *out, size_t count) override;
    void seek(int64_t frame) override;
    int64_t position() const override;
    std::string trouble() const override;

    // What another program needs to read the very same sound from the very same file: FFmpeg's name for
    // its container ("flac", "mov", ...), the index of the stream decoded, and the file itself.
    const std::string &containerName() const;
    int streamIndex() const;
    // The file as opened and checked here, for reading only (closed on exec; another process gets it only
    // where it is handed on on purpose).
    int descriptor() const;

  private:
    struct Decoder;
    explicit AudioFile(std::unique_ptr<Decoder> decoder);
    std::unique_ptr<Decoder> decoder;
};

// Frames [first, first + count) of the source (cut at its end) as a float WAV. False with a one-line
// message when it cannot.
bool writeWavFile(const std::string &path, MusicSource &source, int64_t first, int64_t count,
                  std::string &message);
bool writeWavFile(const std::string &path, const AudioClip &clip, size_t first, size_t count,
                  std::string &message);
