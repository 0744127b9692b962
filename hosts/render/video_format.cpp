// video_format.cpp — the default qualities were chosen to look alike: on thirty seconds of the demo track at
// 1280 × 720, each codec's default comes within 0.6 dB of x264's CRF 18 in PSNR against the frames
// (README, Timings). ProRes has no such scale of its own: its profile sets the rate, and --quality, its
// quantiser, only caps how coarse a block may get.
#include "video_format.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>

namespace {

// One speed per x264 preset, fastest first, on the scale of SVT-AV1's presets (13 fastest) and of libvpx's
// cpu-used in its good-quality mode (5 fastest there).
constexpr const char *av1Speeds[] = {"12", "11", "10", "9", "8", "7", "6", "5", "4"};
constexpr const char *vp9Speeds[] = {"5", "5", "5", "4", "3", "2", "1", "0", "0"};

size_t presetIndex(const std::string &preset) {
    const auto found = std::find(std::begin(x264Presets), std::end(x264Presets), preset);
    return found == std::end(x264Presets) ? 2 : size_t(found - std::begin(x264Presets));
}

std::string lowerCase(std::string text) {
    for (char &c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

const std::vector<CodecInfo> &codecs() {
    static const std::vector<CodecInfo> table = {
        {Codec::h264, "h264", "H.264", "libx264", "yuv420p", "-crf", 0, 51, 18, Container::mp4, true, false},
        {Codec::hevc, "hevc", "HEVC", "libx265", "yuv420p", "-crf", 0, 51, 19, Container::mp4, true, false},
        {Codec::av1, "av1", "AV1", "libsvtav1", "yuv420p", "-crf", 1, 63, 27, Container::mp4, true, false},
        {Codec::vp9, "vp9", "VP9", "libvpx-vp9", "yuv420p", "-crf", 0, 63, 30, Container::webm, true, false},
        {Codec::prores, "prores", "ProRes 422 HQ", "prores_ks", "yuv422p10le", "-qscale:v", 1, 31,
         std::nullopt, Container::mov, true, true},
        {Codec::ffv1, "ffv1", "FFV1", "ffv1", "bgr0", nullptr, 0, 0, std::nullopt, Container::mkv, false,
         true},
    };
    return table;
}

const std::vector<ContainerInfo> &containers() {
    using enum Codec;
    // What ffmpeg's muxers write and its demuxers read back, and no more: MP4 holds neither ProRes nor
    // FFV1, MOV no VP9 or AV1, WebM only VP9 and AV1.
    static const std::vector<ContainerInfo> table = {
        {Container::mp4, ".mp4", "mp4", {h264, hevc, av1, vp9}},
        {Container::mkv, ".mkv", "matroska", {h264, hevc, av1, vp9, prores, ffv1}},
        {Container::mov, ".mov", "mov", {h264, hevc, prores, ffv1}},
        {Container::webm, ".webm", "webm", {av1, vp9}},
    };
    return table;
}

const CodecInfo &codecInfo(Codec codec) {
    return *std::find_if(codecs().begin(), codecs().end(),
                         [&](const CodecInfo &c) { return c.codec == codec; });
}

const ContainerInfo &containerInfo(Container container) {
    return *std::find_if(containers().begin(), containers().end(),
                         [&](const ContainerInfo &c) { return c.container == container; });
}

std::optional<Codec> parseCodec(std::string_view name) {
    for (const CodecInfo &codec : codecs())
        if (name == codec.name)
            return codec.codec;
    return std::nullopt;
}

std::optional<Container> parseContainer(std::string_view name) {
    for (const ContainerInfo &container : containers())
        if (name == container.extension + 1)
            return container.container;
    return std::nullopt;
}

std::optional<Container> containerOfName(const std::string &path) {
    const size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::nullopt;
    return parseContainer(lowerCase(path.substr(dot + 1)));
}

bool holds(Container container, Codec codec) {
    const std::vector<Codec> &held = containerInfo(container).holds;
    return std::find(held.begin(), held.end(), codec) != held.end();
}

bool hasPresets(Codec codec) { return codec != Codec::prores && codec != Codec::ffv1; }

Codec defaultCodec(Container container) { return container == Container::webm ? Codec::vp9 : Codec::h264; }

bool inYuv(Codec codec) { return std::string_view(codecInfo(codec).pixelFormat).starts_with("yuv"); }

std::string videoFilter(const VideoFormat &format) {
    if (!inYuv(format.codec))
        return "vflip";
    // BT.709 at television range, as players read HD pictures, and said in the stream (videoArguments) so
    // that they read smaller ones, which they would otherwise take for BT.601, the same way. ProRes takes
    // the colour space from the frames (setparams), the other encoders from the options.
    return "vflip,crop=trunc(iw/2)*2:trunc(ih/2)*2,scale=out_color_matrix=bt709:out_range=tv,"
           "setparams=range=tv:color_primaries=bt709:color_trc=bt709:colorspace=bt709";
}

std::vector<std::string> videoArguments(const VideoFormat &format) {
    const CodecInfo &codec = codecInfo(format.codec);
    std::vector<std::string> args = {"-c:v", codec.encoder, "-pix_fmt", codec.pixelFormat};
    if (inYuv(format.codec))
        args.insert(args.end(), {"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
                                 "-color_range", "tv"});
    const std::optional<int> quality = format.quality ? format.quality : codec.defaultQuality;
    if (quality && codec.qualityOption)
        args.insert(args.end(), {codec.qualityOption, std::to_string(*quality)});
    const size_t speed = presetIndex(format.preset);
    switch (format.codec) {
    case Codec::h264:
        args.insert(args.end(), {"-preset", format.preset});
        break;
    case Codec::hevc:
        // Apple's players take HEVC only under the tag that keeps the parameter sets in the header.
        args.insert(args.end(), {"-preset", format.preset, "-x265-params", "log-level=error"});
        if (format.container != Container::mkv)
            args.insert(args.end(), {"-tag:v", "hvc1"});
        break;
    case Codec::av1:
        args.insert(args.end(), {"-preset", av1Speeds[speed]});
        break;
    case Codec::vp9:
        // A quality of its own, not a bit rate: libvpx's constant quality needs the rate set to 0.
        args.insert(args.end(),
                    {"-b:v", "0", "-deadline", "good", "-cpu-used", vp9Speeds[speed], "-row-mt", "1"});
        break;
    case Codec::prores:
        args.insert(args.end(), {"-profile:v", "3"});
        break;
    case Codec::ffv1:
        // Version 3 with checksummed slices: a damaged part of a master is found and confined to its slice;
        // every frame a key frame, so that an editor cuts anywhere.
        args.insert(args.end(), {"-level", "3", "-slicecrc", "1", "-g", "1"});
        break;
    }
    return args;
}

std::vector<std::string> soundArguments(const VideoFormat &format) {
    if (format.container == Container::webm)
        return {"-c:a", "libopus", "-b:a", "192k"};
    if (!codecInfo(format.codec).master)
        return {"-c:a", "aac", "-b:a", "192k"};
    if (format.container == Container::mov)
        return {"-c:a", "pcm_s24le"};
    return {"-c:a", "flac"};
}

std::string containerProblem(const VideoFormat &format) {
    if (holds(format.container, format.codec))
        return "";
    const CodecInfo &codec = codecInfo(format.codec);
    std::string where;
    for (const ContainerInfo &container : containers())
        if (holds(container.container, format.codec))
            where += std::string(where.empty() ? "" : " or ") + container.extension;
    return "--codec " + std::string(codec.name) + ": " + codec.words + " does not go in " +
           containerInfo(format.container).extension + " (it goes in " + where + ")";
}
