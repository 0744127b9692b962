// audio_file.cpp — the decoder keeps one decoded frame of FFmpeg's at a time (a few thousand samples),
// converted to interleaved float by libswresample at the file's own rate and channel layout.
//
// Frames are counted from the first one decoded after opening. A jump is made in the container by
// timestamp, so a frame's place after a jump is its timestamp less the first frame's: decoders that drop
// a priming delay (MP3's, AAC's) shift the first timestamp by just that much, so the two countings agree.
// Jumps into the first second, and any jump where the container gives no timestamps or lands after the
// frame asked for, start again from the beginning of the file and decode forward instead: slower, never
// wrong. Short jumps forward decode forward too, since that is cheaper than a seek.
#include "audio_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int ioBufferBytes = 1 << 16;

AudioFileResult failure(AudioFileError error, const std::string &path, const std::string &what) {
    return {error, path + ": " + what};
}

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg reads the descriptor opened here and nothing else.
int readDescriptor(void *opaque, uint8_t *buffer, int size) {
    const int fd = *static_cast<const int *>(opaque);
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size_t(size));
        if (n > 0)
            return int(n);
        if (n == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

int64_t seekDescriptor(void *opaque, int64_t offset, int whence) {
    const int fd = *static_cast<const int *>(opaque);
    if (whence & AVSEEK_SIZE) {
        struct stat info {};
        return ::fstat(fd, &info) == 0 ? int64_t(info.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : int64_t(at);
}

// A container that names other files or addresses gets none of them.
int refuseOpen(AVFormatContext *, AVIOContext **, const char *, int, AVDictionary **) {
    return AVERROR(EPERM);
}

void silenceFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

} // namespace

struct AudioFile::Decoder {
    std::string path;
    int fd = -1;
    AVIOContext *io = nullptr;
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    SwrContext *convert = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    int stream = -1;
    AVRational timeBase{1, 1};
    std::string container;

    int rate = 0, channels = 0;
    AVChannelLayout layout{}; // of the samples handed out
    int64_t length = 0;
    bool lengthAnnounced = false; // said by the file itself rather than guessed from its bit rate

    // The frame FFmpeg decoded last, converted; frames before `next` in it are dropped as it is placed.
    std::vector<float> pending;
    size_t pendingFrames = 0, pendingRead = 0;
    int64_t next = 0;                // the frame the next read gives
    int64_t decodedEnd = 0;          // the place after the last frame decoded
    int64_t origin = AV_NOPTS_VALUE; // the first frame's timestamp, in frames
    bool placed = true;              // false after a seek in the container, until a timestamp places a frame
    int retries = 0;                 // seeks that landed too late, since the last jump asked for
    bool draining = false;
    bool ended = false;     // nothing more until a jump
    int64_t stoppedAt = -1; // where decoding stopped short of the end, once it has
    std::string damage;
    int64_t fileBytes = 0;
    int64_t lastPacketEnd = 0; // the byte after the packet the decoder was given last

    ~Decoder() {
        close();
        av_channel_layout_uninit(&layout);
        if (fd >= 0)
            ::close(fd);
    }

    void close() {
        swr_free(&convert);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        av_packet_free(&packet);
        av_frame_free(&frame);
    }

    int64_t framesOf(int64_t timestamp) const {
        return av_rescale_q(timestamp, timeBase, AVRational{1, rate});
    }

    // Opens the container and the decoder from the file's first byte; the reason when it cannot.
    AudioFileResult begin() {
        close();
        if (::lseek(fd, 0, SEEK_SET) != 0)
            return failure(AudioFileError::unreadable, path,
                           std::string("cannot read: ") + std::strerror(errno));
        uint8_t *buffer = static_cast<uint8_t *>(av_malloc(ioBufferBytes));
        io = buffer
                 ? avio_alloc_context(buffer, ioBufferBytes, 0, &fd, readDescriptor, nullptr, seekDescriptor)
                 : nullptr;
        format = avformat_alloc_context();
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        if (!io) {
            av_free(buffer);
            return failure(AudioFileError::unreadable, path, "out of memory");
        }
        if (!format || !packet || !frame)
            return failure(AudioFileError::unreadable, path, "out of memory");
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        format->io_open = refuseOpen;
        // No name to go by: the contents alone say what the file is.
        int code = avformat_open_input(&format, "", nullptr, nullptr);
        if (code < 0) {
            format = nullptr; // freed by FFmpeg on failure
            if (code == AVERROR(EIO) || code == AVERROR(EACCES))
                return failure(AudioFileError::unreadable, path, "cannot read: " + errorText(code));
            return failure(AudioFileError::unsupported, path,
                           "not a music file this program can read (no sound or film format it knows)");
        }
        if ((code = avformat_find_stream_info(format, nullptr)) < 0)
            return failure(AudioFileError::damaged, path, "damaged audio file (" + errorText(code) + ")");
        stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (stream < 0)
            return failure(AudioFileError::unsupported, path,
                           "not a music file this program can read (it holds no sound)");
        for (unsigned i = 0; i < format->nb_streams; ++i)
            if (int(i) != stream)
                format->streams[i]->discard = AVDISCARD_ALL;
        const AVStream *audio = format->streams[stream];
        timeBase = audio->time_base;
        const AVCodec *decoderFound = avcodec_find_decoder(audio->codecpar->codec_id);
        if (!decoderFound)
            return failure(AudioFileError::unsupported, path,
                           std::string("its sound is coded as ") +
                               avcodec_get_name(audio->codecpar->codec_id) +
                               ", which this program cannot decode");
        codec = avcodec_alloc_context3(decoderFound);
        if (!codec || avcodec_parameters_to_context(codec, audio->codecpar) < 0)
            return failure(AudioFileError::unreadable, path, "out of memory");
        codec->pkt_timebase = timeBase;
        codec->thread_count = 1;
        if ((code = avcodec_open2(codec, decoderFound, nullptr)) < 0)
            return failure(AudioFileError::damaged, path, "damaged audio file (" + errorText(code) + ")");
        container = format->iformat->name;
        container = container.substr(0, container.find(','));
        pendingFrames = pendingRead = 0;
        decodedEnd = 0;
        placed = true;
        draining = false;
        ended = false;
        return {};
    }

    // The announced length, when the file says it; else false.
    bool announcedLength(int64_t &frames) const {
        const AVStream *audio = format->streams[stream];
        if (audio->duration != AV_NOPTS_VALUE && audio->duration > 0)
            frames = framesOf(audio->duration);
        else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
            frames = av_rescale_q(format->duration, AV_TIME_BASE_Q, AVRational{1, rate});
        else
            return false;
        return format->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE;
    }

    // Stops reading here for good (until a jump back): the rest is silence.
    void stop(const std::string &why) {
        ended = true;
        stoppedAt = placed ? decodedEnd : next;
        if (damage.empty())
            damage = path + ": " + why + "; the rest is silence";
    }

    // A file may end some milliseconds off what its header says (encoders pad the last frame, decoders drop
    // their delay); a file cut short ends seconds off.
    bool shortOfLength(int64_t end) const { return lengthAnnounced && end + rate / 4 < length; }

    void cutShort() {
        const int64_t end = placed ? decodedEnd : next;
        const std::string of = shortOfLength(end) ? " of " + momentText(double(length) / rate) : "";
        // After a jump past the end nothing was decoded, and all that is known is that it ends before.
        stop((placed ? "decoding stopped at " : "it ends before ") + momentText(double(end) / rate) + of +
             " (the file is cut short)");
    }

    void reachedEnd() {
        ended = true;
        if (stoppedAt < 0 && shortOfLength(placed ? decodedEnd : next))
            cutShort();
    }

    // An error on the packet that ends with the file's last byte is a last frame cut in half; elsewhere,
    // damage.
    void failed(int code, int64_t byteEnd) {
        if (byteEnd >= fileBytes) {
            cutShort();
            return;
        }
        stop("damaged at " + momentText(double(placed ? decodedEnd : next) / rate) + " (" + errorText(code) +
             ")");
    }

    bool setUpConversion(const AVFrame &decoded) {
        swr_free(&convert);
        // A layout that only counts its channels is taken in the usual order for that many.
        AVChannelLayout in{};
        if (decoded.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&in, decoded.ch_layout.nb_channels);
        else if (av_channel_layout_copy(&in, &decoded.ch_layout) < 0)
            return false;
        const bool made =
            swr_alloc_set_opts2(&convert, &layout, AV_SAMPLE_FMT_FLT, rate, &in,
                                AVSampleFormat(decoded.format), decoded.sample_rate, 0, nullptr) >= 0 &&
            swr_init(convert) >= 0;
        av_channel_layout_uninit(&in);
        if (!made)
            swr_free(&convert);
        return made;
    }

    // Converts the frame FFmpeg just decoded into `pending`, at its place; false when it cannot.
    bool takeFrame() {
        if (!convert && !setUpConversion(*frame))
            return false;
        const int room = swr_get_out_samples(convert, frame->nb_samples);
        if (room < 0)
            return false;
        pending.resize(size_t(room) * size_t(channels));
        uint8_t *out[] = {reinterpret_cast<uint8_t *>(pending.data())};
        int got = swr_convert(convert, out, room, const_cast<const uint8_t **>(frame->extended_data),
                              frame->nb_samples);
        if (got < 0) {
            // The decoder changed its form part way (some AAC streams do): convert from the new one.
            if (!setUpConversion(*frame))
                return false;
            got = swr_convert(convert, out, room, const_cast<const uint8_t **>(frame->extended_data),
                              frame->nb_samples);
            if (got < 0)
                return false;
        }
        int64_t at = decodedEnd;
        if (!placed) {
            const int64_t stamp = frame->best_effort_timestamp;
            if (stamp == AV_NOPTS_VALUE || origin == AV_NOPTS_VALUE) {
                // Nothing says where the container landed: decode forward from the start instead.
                restartFor(next);
                return true;
            }
            at = framesOf(stamp) - origin;
            if (at > next) {
                // Landed after the frame asked for: seek further back, and in the end read forward.
                if (++retries > 3)
                    restartFor(next);
                else
                    seekInContainer(next, int64_t(rate) << retries);
                return true;
            }
            placed = true;
        }
        decodedEnd = at + got;
        const int64_t skip = std::clamp<int64_t>(next - at, 0, got);
        pendingRead = size_t(skip);
        pendingFrames = size_t(got);
        return true;
    }

    // Decodes the next frame of FFmpeg's into `pending`; false when there is no more.
    bool decodeMore() {
        while (!ended) {
            const int received = avcodec_receive_frame(codec, frame);
            if (received == 0) {
                const bool taken = takeFrame();
                av_frame_unref(frame);
                if (!taken) {
                    stop("damaged at " + momentText(double(decodedEnd) / rate) + " (its sound changes form)");
                    return false;
                }
                if (pendingRead < pendingFrames)
                    return true;
                continue;
            }
            if (received == AVERROR_EOF) {
                reachedEnd();
                return false;
            }
            if (received != AVERROR(EAGAIN)) {
                failed(received, lastPacketEnd);
                return false;
            }
            if (draining) {
                reachedEnd();
                return false;
            }
            const int read = av_read_frame(format, packet);
            if (read == AVERROR_EOF) {
                draining = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (read < 0) {
                failed(read, avio_tell(io));
                return false;
            }
            if (packet->stream_index != stream) {
                av_packet_unref(packet);
                continue;
            }
            lastPacketEnd = packet->pos >= 0 ? packet->pos + packet->size : avio_tell(io);
            const int sent = avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                failed(sent, lastPacketEnd);
                return false;
            }
        }
        return false;
    }

    // From the file's start, reading forward to `frame`.
    void restartFor(int64_t frame) {
        const AudioFileResult again = begin();
        next = frame;
        if (again.error != AudioFileError::none)
            stop("cannot be read again (" + again.message + ")");
    }

    // A second (or `preroll` frames) before the frame, found by timestamp; decoding then drops the rest.
    void seekInContainer(int64_t frame, int64_t preroll) {
        next = frame;
        pendingFrames = pendingRead = 0;
        const int64_t from = std::max<int64_t>(frame - preroll, 0);
        const int64_t stamp = av_rescale_q(origin + from, AVRational{1, rate}, timeBase);
        if (from == 0 || av_seek_frame(format, stream, stamp, AVSEEK_FLAG_BACKWARD) < 0) {
            restartFor(frame);
            return;
        }
        avcodec_flush_buffers(codec);
        if (convert)
            swr_init(convert);
        placed = false;
        draining = false;
        ended = false;
    }

    void jump(int64_t frame) {
        frame = std::max<int64_t>(frame, 0);
        if (frame == next && !ended)
            return;
        retries = 0;
        if (stoppedAt >= 0 && frame >= stoppedAt) {
            // Nothing but silence lies there: do not decode the damage again.
            next = frame;
            pendingFrames = pendingRead = 0;
            ended = true;
            return;
        }
        const int64_t continuing = pendingFrames > pendingRead ? next : decodedEnd;
        if (placed && !ended && frame >= continuing && frame - continuing <= 4 * int64_t(rate)) {
            // Close ahead: decode forward and drop the frames between.
            if (pendingFrames > pendingRead) {
                const int64_t pendingAt = decodedEnd - int64_t(pendingFrames);
                pendingRead = size_t(std::min<int64_t>(frame - pendingAt, int64_t(pendingFrames)));
            }
            next = frame;
            return;
        }
        if (frame < rate || origin == AV_NOPTS_VALUE)
            restartFor(frame);
        else
            seekInContainer(frame, rate);
    }

    size_t read(float *out, size_t count) {
        size_t done = 0;
        const size_t width = size_t(channels);
        while (done < count) {
            if (pendingRead >= pendingFrames && (ended || !decodeMore()))
                break;
            const size_t n = std::min(count - done, pendingFrames - pendingRead);
            std::copy_n(pending.data() + pendingRead * width, n * width, out + done * width);
            pendingRead += n;
            done += n;
            next += int64_t(n);
        }
        return done;
    }
};

AudioFile::AudioFile(std::unique_ptr<Decoder> decoder) : decoder(std::move(decoder)) {}
AudioFile::~AudioFile() = default;

AudioFileResult AudioFile::open(const std::string &path, std::unique_ptr<AudioFile> &file) {
    file.reset();
    silenceFfmpeg();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return failure(AudioFileError::notFound, path, "no such file");
        return failure(AudioFileError::unreadable, path, std::strerror(errno));
    }
    if (S_ISDIR(info.st_mode))
        return failure(AudioFileError::notAFile, path, "is a folder, not a music file");
    if (!S_ISREG(info.st_mode))
        return failure(AudioFileError::notAFile, path, "is not a regular file");
    if (info.st_size == 0)
        return failure(AudioFileError::empty, path, "is empty");

    auto decoder = std::make_unique<Decoder>();
    decoder->path = path;
    // Not blocking, so that a file swapped for a pipe since the check cannot hold the open; checked again.
    decoder->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (decoder->fd < 0)
        return failure(AudioFileError::unreadable, path, std::string("cannot read: ") + std::strerror(errno));
    if (::fstat(decoder->fd, &info) != 0 || !S_ISREG(info.st_mode))
        return failure(AudioFileError::notAFile, path, "is not a regular file");
    ::fcntl(decoder->fd, F_SETFL, ::fcntl(decoder->fd, F_GETFL) & ~O_NONBLOCK);
    decoder->fileBytes = int64_t(info.st_size);

    if (AudioFileResult begun = decoder->begin(); begun.error != AudioFileError::none)
        return begun;
    // The first frame gives the form the samples are handed out in, and the timestamp frames count from.
    Decoder &d = *decoder;
    for (;;) {
        const int received = avcodec_receive_frame(d.codec, d.frame);
        if (received == 0)
            break;
        int code = received;
        if (received == AVERROR(EAGAIN)) {
            code = av_read_frame(d.format, d.packet);
            if (code == AVERROR_EOF && !d.draining) {
                d.draining = true;
                avcodec_send_packet(d.codec, nullptr);
                continue;
            }
            if (code >= 0) {
                if (d.packet->stream_index == d.stream)
                    code = avcodec_send_packet(d.codec, d.packet);
                av_packet_unref(d.packet);
                if (code >= 0 || code == AVERROR(EAGAIN))
                    continue;
            }
        }
        if (code == AVERROR_EOF)
            return failure(AudioFileError::empty, path, "holds no audio");
        return failure(AudioFileError::damaged, path, "damaged audio file (" + errorText(code) + ")");
    }
    d.rate = d.frame->sample_rate > 0 ? d.frame->sample_rate : d.codec->sample_rate;
    d.channels = d.frame->ch_layout.nb_channels;
    if (d.rate < 1 || d.channels < 1)
        return failure(AudioFileError::damaged, path, "damaged audio file (no channels or no sample rate)");
    if (d.frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&d.layout, d.channels);
    else
        av_channel_layout_copy(&d.layout, &d.frame->ch_layout);
    d.origin = d.frame->best_effort_timestamp == AV_NOPTS_VALUE ? AV_NOPTS_VALUE
                                                                : d.framesOf(d.frame->best_effort_timestamp);
    const bool taken = d.takeFrame();
    av_frame_unref(d.frame);
    if (!taken)
        return failure(AudioFileError::damaged, path, "damaged audio file (its sound cannot be converted)");

    d.lengthAnnounced = d.announcedLength(d.length);
    if (!d.lengthAnnounced) {
        // Guessed from the bit rate, or not said at all: counted from every packet, from the start, and then
        // read from the start again.
        if (AudioFileResult again = d.begin(); again.error != AudioFileError::none)
            return again;
        int64_t counted = 0;
        bool countable = true;
        while (av_read_frame(d.format, d.packet) >= 0) {
            if (d.packet->stream_index == d.stream) {
                countable = countable && d.packet->duration > 0;
                counted += d.packet->duration;
            }
            av_packet_unref(d.packet);
        }
        if (countable && counted > 0)
            d.length = d.framesOf(counted);
        d.restartFor(0);
        if (d.ended)
            return failure(AudioFileError::unreadable, path, "cannot be read again");
    }
    file.reset(new AudioFile(std::move(decoder)));
    return {};
}

int AudioFile::sampleRate() const { return decoder->rate; }
int AudioFile::channels() const { return decoder->channels; }
int64_t AudioFile::frames() const { return decoder->length; }
size_t AudioFile::read(float *out, size_t count) { return decoder->read(out, count); }
void AudioFile::seek(int64_t frame) { decoder->jump(frame); }
int64_t AudioFile::position() const { return decoder->next; }
std::string AudioFile::trouble() const { return decoder->damage; }
const std::string &AudioFile::containerName() const { return decoder->container; }
int AudioFile::streamIndex() const { return decoder->stream; }
int AudioFile::descriptor() const { return decoder->fd; }

namespace {

void putLittle(std::vector<uint8_t> &out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

} // namespace

bool writeWavFile(const std::string &path, MusicSource &source, int64_t first, int64_t count,
                  std::string &message) {
    const int channels = source.channels(), rate = source.sampleRate();
    first = std::max<int64_t>(first, 0);
    count = std::max<int64_t>(std::min(count, source.frames() - first), 0);
    const uint32_t frameBytes = uint32_t(channels) * 4;
    if (uint64_t(count) * frameBytes > 0xFFFFFFFFull - 36) {
        message = path + ": too long for a WAV file";
        return false;
    }
    const uint32_t dataBytes = uint32_t(uint64_t(count) * frameBytes);
    std::vector<uint8_t> header;
    header.insert(header.end(), {'R', 'I', 'F', 'F'});
    putLittle(header, 36 + dataBytes, 4);
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLittle(header, 16, 4);
    putLittle(header, 3, 2); // IEEE float
    putLittle(header, uint32_t(channels), 2);
    putLittle(header, uint32_t(rate), 4);
    putLittle(header, uint32_t(rate) * frameBytes, 4);
    putLittle(header, frameBytes, 2);
    putLittle(header, 32, 2);
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    putLittle(header, dataBytes, 4);

    std::FILE *out = std::fopen(path.c_str(), "wb");
    if (!out) {
        message = path + ": cannot write (" + std::strerror(errno) + ")";
        return false;
    }
    bool written = std::fwrite(header.data(), 1, header.size(), out) == header.size();
    source.seek(first);
    std::vector<float> block(size_t(8192) * size_t(channels));
    for (int64_t left = count; written && left > 0;) {
        const size_t wanted = size_t(std::min<int64_t>(left, 8192));
        const size_t got = source.read(block.data(), wanted);
        // Past where decoding stopped, silence.
        std::fill(block.begin() + std::ptrdiff_t(got * size_t(channels)),
                  block.begin() + std::ptrdiff_t(wanted * size_t(channels)), 0.0f);
        // The samples are written in the machine's order: little-endian, as WAV has them, on every
        // machine this program is built for.
        static_assert(std::endian::native == std::endian::little);
        written = std::fwrite(block.data(), frameBytes, wanted, out) == wanted;
        left -= int64_t(wanted);
    }
    if (std::fclose(out) != 0)
        written = false;
    if (!written)
        message = path + ": cannot write (" + std::strerror(errno) + ")";
    return written;
}

bool writeWavFile(const std::string &path, const AudioClip &clip, size_t first, size_t count,
                  std::string &message) {
    ClipSource source(std::make_shared<const AudioClip>(clip));
    return writeWavFile(path, source, int64_t(first), int64_t(count), message);
}
