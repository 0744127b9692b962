// video_format.h — what a video is made of: the container its name's extension chooses, the picture's codec
// and quality, and the sound that goes with them. One table of codecs and one of containers, so that every
// choice, every refusal and the encoder's arguments come from the same place.
//
// Distribution codecs (H.264, HEVC, AV1, VP9) keep colour in 4:2:0, as players expect; the editing masters
// keep more: ProRes 422 HQ in 10 bits, and FFV1 lossless in the very RGB the frames were drawn in. What it
// deliberately does not do: pick encoders at run time from what ffmpeg offers. Each codec has one encoder,
// so that the same options make the same file on every machine; a machine without it is told so.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class Codec { h264, hevc, av1, vp9, prores, ffv1 };
enum class Container { mp4, mkv, mov, webm };

struct CodecInfo {
    Codec codec;
    const char *name;        // as --codec takes it
    const char *words;       // as a person writes it: "H.264", "ProRes 422 HQ"
    const char *encoder;     // ffmpeg's encoder
    const char *pixelFormat; // what ffmpeg turns the frames into
    // --quality: the option it sets and its range, lower is better; none for a lossless codec.
    const char *qualityOption;
    int bestQuality, worstQuality;
    std::optional<int> defaultQuality; // none: the codec's own choice
    Container natural;                 // the container a folder of videos gets without --format
    bool evenSides;                    // colour kept for two pixels (4:2:0, 4:2:2) needs an even width
    bool master;                       // for editing: lossless sound beside it
};

struct ContainerInfo {
    Container container;
    const char *extension; // ".mp4"
    const char *muxer;     // ffmpeg's name for it
    std::vector<Codec> holds;
};

const std::vector<CodecInfo> &codecs();
const std::vector<ContainerInfo> &containers();
const CodecInfo &codecInfo(Codec codec);
const ContainerInfo &containerInfo(Container container);

std::optional<Codec> parseCodec(std::string_view name);
std::optional<Container> parseContainer(std::string_view name);    // "mp4", as --format takes it
std::optional<Container> containerOfName(const std::string &path); // by the extension, any case
bool holds(Container container, Codec codec);

// x264's presets, fastest first: each is slower than the one before and makes a smaller file of the same
// quality. HEVC's encoder takes the same names; AV1's and VP9's take them as the numbered speeds of their
// own scales (videoArguments).
inline constexpr const char *x264Presets[] = {"ultrafast", "superfast", "veryfast", "faster",  "fast",
                                              "medium",    "slow",      "slower",   "veryslow"};
// Quick enough that the encoder keeps pace with the renderer on two cores.
inline constexpr const char *defaultX264Preset = "veryfast";
bool hasPresets(Codec codec);

// Everything the encoder is told about the picture.
struct VideoFormat {
    Container container = Container::mp4;
    Codec codec = Codec::h264;
    std::optional<int> quality; // none: the codec's default
    std::string preset = defaultX264Preset;
};

// The codec a container gets when none is asked for: H.264, except in WebM, which holds none.
Codec defaultCodec(Container container);

// Whether the codec keeps the picture as luma and colour difference (all but FFV1, which keeps RGB).
bool inYuv(Codec codec);
// ffmpeg's filters for the frames, which arrive bottom row first: turned upright, and for a codec in YUV cut
// to even sides and converted in BT.709.
std::string videoFilter(const VideoFormat &format);
// ffmpeg's options for the picture, from the encoder on: codec, pixel format, colour space, quality, speed.
std::vector<std::string> videoArguments(const VideoFormat &format);
// ffmpeg's options for the sound: AAC beside the distribution codecs in MP4, MOV and Matroska, Opus in
// WebM (it holds no AAC); beside a master, lossless sound: PCM in MOV, as editors take it, FLAC in Matroska.
std::vector<std::string> soundArguments(const VideoFormat &format);

// "--codec prores: ProRes 422 HQ does not go in .webm (it goes in .mov or .mkv)", or empty when it does.
std::string containerProblem(const VideoFormat &format);
