// The renderer run as a user runs it: its outputs, its refusals, the music files it reads and the sound of
// its videos.
#include "audio_file.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class RenderCli : public ScratchFolderTest {
  protected:
    RenderCli() : ScratchFolderTest("tannix-render-test-") {}

    // The exit code of tannix-render with these arguments; its output goes to a log in the test folder.
    int run(const std::string &arguments) {
        const std::string command =
            std::string(TANNIX_RENDER) + " " + arguments + " >" + (folder / "log").string() + " 2>&1";
        return exitStatus(std::system(command.c_str()));
    }

    // What tannix-render said, when it should have said one line.
    std::string oneLine() {
        const std::string log = slurp(folder / "log");
        return std::count(log.begin(), log.end(), '\n') == 1 && log.rfind("tannix-render: ", 0) == 0 ? log
                                                                                                     : "";
    }

    // The ffmpeg program turns a file of ours into another form; `codec` holds its output options.
    fs::path convert(const fs::path &from, const std::string &name, const std::string &codec) {
        const fs::path to = folder / name;
        const std::string command =
            "ffmpeg -v error -y -i '" + from.string() + "' " + codec + " '" + to.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return to;
    }

    // The output of a command the test runs itself (ffprobe), with its surrounding whitespace trimmed.
    static std::string output(const std::string &command) {
        std::string text;
        if (FILE *pipe = ::popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe))
                text += buffer;
            ::pclose(pipe);
        }
        while (!text.empty() && std::isspace((unsigned char)text.back()))
            text.pop_back();
        return text;
    }

    static std::vector<fs::path> entries(const fs::path &dir) {
        std::vector<fs::path> found;
        for (const auto &entry : fs::directory_iterator(dir))
            found.push_back(entry.path().filename());
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(RenderCli, WritesOneFrameOfTheDisplaySizePerFrameTheSameEveryRun) {
    ASSERT_EQ(run("--frames " + (folder / "a").string() + " --seconds 0.5 --fps 20 --size 800x600"), 0)
        << slurp(folder / "log");
    ASSERT_EQ(run("--frames " + (folder / "b").string() + " --seconds 0.5 --fps 20 --size 800x600"), 0);
    int frames = 0;
    for (const auto &entry : fs::directory_iterator(folder / "a")) {
        ++frames;
        const std::string png = slurp(entry.path());
        ASSERT_GT(png.size(), 24u);
        EXPECT_EQ(png.substr(1, 3), "PNG");
        EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x03\x20\0\0\x02\x58", 8)); // 800 × 600
        EXPECT_LT(png.size(), 800u * 600u * 3u / 4u) << "compressed: stored, its rows take 1,440,600 bytes";
        EXPECT_EQ(png, slurp(folder / "b" / entry.path().filename())) << entry.path();
    }
    EXPECT_EQ(frames, 10);
}

// The sheet as RGB rows, read with libpng; empty when it is not a PNG.
std::vector<uint8_t> readPng(const std::string &path, int &width, int &height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return {};
    width = int(image.width);
    height = int(image.height);
    return rgb;
}

// A data folder of our own: the real pictures, and the settings file the test gives.
fs::path dataFolder(const fs::path &folder, const std::string &settings) {
    fs::create_directories(folder);
    fs::create_directory_symlink(fs::path(TANNIX_RENDER).parent_path() / "Pelagor", folder / "Pelagor");
    std::ofstream(folder / "plugin.ini") << settings;
    return folder;
}

// Cells are 320 × 240 thumbnails over a 24-pixel label, 4 pixels apart, six to a row. A sheet with a cell
// too many shows it after the last scene's (or changes the height); one that never moves on to the next scene
// labels every cell with the scene the director shows, so its labels are all alike.
TEST_F(RenderCli, ContactSheetHasACellPerSceneInSixColumns) {
    const std::string sheet = (folder / "sheet.png").string();
    ASSERT_EQ(run("--contact-sheet " + sheet + " --seconds 0.2 --fps 10 --size 640x480"), 0)
        << slurp(folder / "log");
    const std::string log = slurp(folder / "log");
    const size_t said = log.find(" scenes in ");
    ASSERT_NE(said, std::string::npos) << log;
    const int scenes = std::atoi(log.c_str() + log.rfind('\n', said) + 1);
    ASSERT_GT(scenes, 0) << log;

    int width = 0, height = 0;
    const std::vector<uint8_t> rgb = readPng(sheet, width, height);
    ASSERT_FALSE(rgb.empty());
    const int rows = (scenes + 5) / 6;
    EXPECT_EQ(width, 1948); // 6 × 320 + 7 × 4
    EXPECT_EQ(height, rows * 264 + (rows + 1) * 4);

    // Rows first to last of one cell's picture (0 to 239) or label (240 to 263).
    auto part = [&](int cell, int firstRow, int endRow) {
        const int left = 4 + (cell % 6) * 324, top = 4 + (cell / 6) * 268;
        std::vector<uint8_t> pixels;
        for (int y = top + firstRow; y < top + endRow && y < height; ++y)
            pixels.insert(pixels.end(), rgb.begin() + (size_t(y) * size_t(width) + size_t(left)) * 3,
                          rgb.begin() + (size_t(y) * size_t(width) + size_t(left) + 320) * 3);
        return pixels;
    };
    for (int cell = 1; cell < scenes; ++cell) {
        EXPECT_NE(part(cell, 0, 240), part(cell - 1, 0, 240)) << "pictures " << cell << " and " << cell + 1;
        EXPECT_NE(part(cell, 240, 264), part(cell - 1, 240, 264)) << "labels " << cell << " and " << cell + 1;
    }
    if (scenes % 6 != 0) {
        const std::vector<uint8_t> empty = part(scenes, 0, 264);
        EXPECT_TRUE(std::all_of(empty.begin(), empty.end(), [](uint8_t v) { return v == 12; }))
            << "nothing after the last scene's cell";
    }
}

TEST_F(RenderCli, BadArgumentsExitWithTwoAndOneLine) {
    const std::string clip = writeClip("clip.wav").string();
    const std::string frames = " --frames " + (folder / "x").string();
    const std::string video = " -o " + (folder / "x.mp4").string();
    for (const std::string &arguments : {std::string("--seconds 2"),
                                         "--bogus" + frames,
                                         "--fps 0" + frames,
                                         "--fps many" + frames,
                                         "--size 800" + frames,
                                         "--size 1000x0" + frames,
                                         "--size 4k" + frames,
                                         "--scenes 3,30" + frames,
                                         "--scenes 3,,7" + frames,
                                         "--scenes" + frames,
                                         "--scene 3 --scenes 4" + frames,
                                         "--scene-seconds 2 --next-every 2" + frames,
                                         "--scene-seconds 0" + frames,
                                         "--scene-seconds 0.01" + frames,
                                         "--start 10 --duration 5 --end 20" + frames,
                                         "--start 20 --end 10" + frames,
                                         "--start 1:75" + frames,
                                         "--end 5 --duration 10" + frames,
                                         "--end soon" + frames,
                                         std::string("--contact-sheet s.png --scenes 3"),
                                         std::string("--contact-sheet s.png --scene-seconds 3"),
                                         std::string("--contact-sheet s.png --end 5"),
                                         "--signal loudest" + frames,
                                         "--seconds" + frames,
                                         frames + " --seconds",
                                         "--start -1" + video,
                                         "--duration 0" + video,
                                         "--scene 0" + video,
                                         "--scene 1000" + video,
                                         clip + " " + clip + video,
                                         "--signal loud " + clip + video,
                                         "--contact-sheet s.png" + video,
                                         std::string("--contact-sheet s.png --scene 2"),
                                         clip + " --start 2.5" + video,
                                         "--next-every 0" + video,
                                         "--next-every soon" + video,
                                         "--preset turbo" + video,
                                         "--preset" + video,
                                         std::string("--contact-sheet s.png --next-every 1")}) {
        EXPECT_EQ(run(arguments), 2) << arguments;
        EXPECT_NE(oneLine(), "") << arguments << ": " << slurp(folder / "log");
    }
    // A folder of videos refuses --signal with the line a single run of its music gives, before it makes
    // the folder or starts a job.
    ASSERT_EQ(run("--signal loud " + clip + video), 2);
    const std::string refused = oneLine();
    const std::string videos = " -o " + (folder / "videos").string() + "/";
    for (const std::string &arguments :
         {"--signal loud " + clip + videos, "--signal beat " + clip + " " + clip + videos,
          "--signal silent " + folder.string() + videos}) {
        EXPECT_EQ(run(arguments), 2) << arguments;
        EXPECT_EQ(oneLine(), refused) << arguments << ": " << slurp(folder / "log");
    }
    EXPECT_EQ(run("--frames /proc/no-such-place/frames --seconds 0.1"), 2);
    EXPECT_EQ(entries(folder), (std::vector<fs::path>{"clip.wav", "log"}));
}

TEST_F(RenderCli, VideoOfAFileHasEveryFrameAndTheSoundAndTheSameFramesEveryRun) {
    const std::string clip = writeClip("clip.wav").string();
    for (const char *run_ : {"a", "b"}) {
        const fs::path out = folder / run_;
        ASSERT_EQ(run(clip + " -o " + (out / "clip.mp4").string() + " --frames " + (out / "frames").string() +
                      " --size 640x480 --fps 15"),
                  0)
            << slurp(folder / "log");
        EXPECT_EQ(slurp(folder / "log").find('\r'), std::string::npos)
            << "no progress bar without a terminal";
        EXPECT_EQ(entries(out), (std::vector<fs::path>{"clip.mp4", "frames"})) << "no temporary file left";
    }
    const std::string probe = "ffprobe -v error -of default=noprint_wrappers=1 ";
    const std::string mp4 = (folder / "a" / "clip.mp4").string();
    EXPECT_EQ(output(probe +
                     "-count_frames -select_streams v:0 -show_entries "
                     "stream=codec_name,pix_fmt,width,height,nb_read_frames " +
                     mp4),
              "codec_name=h264\nwidth=640\nheight=480\npix_fmt=yuv420p\nnb_read_frames=30");
    EXPECT_EQ(output(probe + "-select_streams a -show_entries stream=codec_type " + mp4), "codec_type=audio");

    const std::vector<fs::path> frames = entries(folder / "a" / "frames");
    ASSERT_EQ(frames.size(), 30u);
    EXPECT_EQ(frames.front(), "frame_00001.png");
    for (const fs::path &frame : frames)
        EXPECT_EQ(slurp(folder / "a" / "frames" / frame), slurp(folder / "b" / "frames" / frame)) << frame;
    EXPECT_TRUE(slurp(folder / "a" / "clip.mp4") == slurp(folder / "b" / "clip.mp4"))
        << "the same video, byte for byte";
}

// The encoder gets the frames as the driver reads them, bottom row first and in its own byte order, and
// turns them itself: the video must show each frame upright and in its colours. H.264 at this quality moves
// a channel of the box fan's frame by about one step on average; read upside down or with red and blue
// swapped, the frame differs from it by more than ten (it is neither symmetric top to bottom nor grey).
TEST_F(RenderCli, TheVideoShowsTheRenderedFramesUprightInTheirColours) {
    const std::string clip = writeClip("clip.wav", 1.0).string();
    const fs::path mp4 = folder / "clip.mp4", frames = folder / "frames", decoded = folder / "decoded.rgb";
    ASSERT_EQ(
        run(clip + " --scene 10 --size 640x480 --fps 15 -o " + mp4.string() + " --frames " + frames.string()),
        0)
        << slurp(folder / "log");
    output("ffmpeg -v error -y -i " + mp4.string() +
           " -vf 'select=eq(n\\,14)' -frames:v 1 -f rawvideo -pix_fmt rgb24 " + decoded.string());
    const std::string video = slurp(decoded);
    int width = 0, height = 0;
    const std::vector<uint8_t> rendered = readPng((frames / "frame_00015.png").string(), width, height);
    ASSERT_EQ(video.size(), rendered.size());

    // The mean difference of a channel between the video's frame and the rendered one, read as it is, with
    // its rows upside down, or with red and blue swapped.
    auto distance = [&](bool upsideDown, bool swapped) {
        double sum = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c) {
                    const int row = upsideDown ? height - 1 - y : y, channel = swapped ? 2 - c : c;
                    sum += std::abs(int(uint8_t(video[size_t((y * width + x) * 3 + c)])) -
                                    int(rendered[size_t((row * width + x) * 3 + channel)]));
                }
        return sum / (double(width) * height * 3);
    };
    const double upright = distance(false, false);
    EXPECT_LT(upright, 3.0);
    EXPECT_GT(distance(true, false), 8.0) << "upside down";
    EXPECT_GT(distance(false, true), 8.0) << "red and blue swapped";
}

// Players read a picture's colours by what its stream says, or, where it says nothing, by its size: BT.709
// from 720 lines on. The video must come out right both ways. Compared is each channel's mean over the frame,
// which the encoder's loss and the halved colour resolution leave within 3 steps; on this frame of pale
// blue, BT.601 read as BT.709 or the other way round moves red by about 10.
TEST_F(RenderCli, TheVideosColoursAreBt709AsItSays) {
    const std::string clip = writeClip("clip.wav", 1.0).string();
    const fs::path mp4 = folder / "clip.mp4", frames = folder / "frames", decoded = folder / "decoded.rgb";
    ASSERT_EQ(
        run(clip + " --scene 5 --size 320x240 --fps 15 -o " + mp4.string() + " --frames " + frames.string()),
        0)
        << slurp(folder / "log");
    int width = 0, height = 0;
    const std::vector<uint8_t> rendered = readPng((frames / "frame_00015.png").string(), width, height);
    // The largest difference of a channel's mean from the rendered frame's, the video's frame read
    // `asReadBy`.
    auto distance = [&](const std::string &asReadBy) {
        output("ffmpeg -v error -y -i " + mp4.string() + " -vf 'select=eq(n\\,14)" + asReadBy +
               ",format=rgb24' -frames:v 1 -f rawvideo " + decoded.string());
        const std::string video = slurp(decoded);
        EXPECT_EQ(video.size(), rendered.size());
        double sums[3] = {};
        for (size_t i = 0; i < std::min(video.size(), rendered.size()); ++i)
            sums[i % 3] += int(uint8_t(video[i])) - int(rendered[i]);
        double largest = 0;
        for (double sum : sums)
            largest = std::max(largest, std::abs(sum) / (double(width) * height));
        return largest;
    };
    EXPECT_LT(distance(""), 4.0) << "as its stream says";
    EXPECT_LT(distance(",scale=in_color_matrix=bt709"), 4.0) << "as BT.709";
    EXPECT_GT(distance(",scale=in_color_matrix=bt601"), 6.0) << "the frame cannot tell BT.601 from BT.709";
}

// The preset reaches the encoder: the fastest one spends more bits on the same frames.
TEST_F(RenderCli, PresetTradesTheEncodersSpeedForTheFilesSize) {
    const std::string clip = writeClip("clip.wav", 1.0).string();
    for (const char *preset : {"ultrafast", "veryfast"})
        ASSERT_EQ(run(clip + " -o " + (folder / preset).string() + ".mp4 --size 640x480 --fps 15 --preset " +
                      preset),
                  0)
            << slurp(folder / "log");
    EXPECT_GT(fs::file_size(folder / "ultrafast.mp4"), fs::file_size(folder / "veryfast.mp4") * 3 / 2);
}

// Files people own, made by the ffmpeg program from the test's own WAV, rendered end to end into a video
// with their sound, frames and tags (Opus keeps its tags on the stream, MP4 on the file). ALAC is lossless:
// its frames are the WAV's, byte for byte.
TEST_F(RenderCli, RendersWhatPeopleOwnWithItsSound) {
    const fs::path wav = writeClip("clip.wav", 1.0);
    const std::string options = " --size 640x480 --fps 10 --duration 0.5";
    ASSERT_EQ(run(wav.string() + options + " --frames " + (folder / "wav").string()), 0)
        << slurp(folder / "log");
    struct Case {
        const char *name, *codec;
        bool lossless;
    } cases[] = {
        {"clip.m4a", "-c:a aac", false},
        {"clip.opus", "-c:a libopus", false},
        {"clip-alac.m4a", "-c:a alac", true},
    };
    const std::string tags =
        " -metadata 'title=Wild = Song; #1' -metadata 'artist=Ann \\ B' -metadata album=Äpfel";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path music = convert(wav, c.name, c.codec + tags),
                       out = folder / (std::string(c.name) + ".out");
        ASSERT_EQ(run(music.string() + options + " -o " + (out / "v.mp4").string() + " --frames " +
                      (out / "frames").string()),
                  0)
            << slurp(folder / "log");
        // The data stream is the chapters' track, which QuickTime's players read.
        EXPECT_EQ(output("ffprobe -v error -of csv=p=0 -show_entries stream=codec_type " +
                         (out / "v.mp4").string()),
                  "video\naudio\ndata");
        EXPECT_EQ(output("ffprobe -v error -of default=noprint_wrappers=1 -show_entries "
                         "format_tags=title,artist,album " +
                         (out / "v.mp4").string()),
                  "TAG:title=Wild = Song; #1\nTAG:artist=Ann \\ B\nTAG:album=Äpfel");
        EXPECT_EQ(entries(out / "frames").size(), 5u);
        if (c.lossless) {
            for (const fs::path &frame : entries(folder / "wav"))
                EXPECT_EQ(slurp(out / "frames" / frame), slurp(folder / "wav" / frame)) << frame;
        }
    }
}

// A FLAC file cut in half, and one with bytes overwritten half way through its data: the frames and the video
// go to the length the file claims, and the run ends with status 2 and one line that names the file and the
// moment where decoding stopped. The video's sound is silent from that moment on, as the picture's music
// is, although ffmpeg's own decoder would carry on past the damage.
TEST_F(RenderCli, AFileThatStopsDecodingIsRenderedToItsEndAndSaysWhere) {
    const fs::path wav = writeClip("clip.wav", 2.0);
    struct Case {
        const char *name, *said;
        bool cut; // else damaged in the middle
    } cases[] = {
        {"cut.flac", ": decoding stopped at 0:0", true},
        {"damaged.flac", ": damaged at 0:0", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path flac = convert(wav, c.name, "-c:a flac");
        if (c.cut) {
            fs::resize_file(flac, fs::file_size(flac) / 2);
        } else {
            std::string bytes = slurp(flac);
            for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 400; ++i)
                bytes[i] = char(bytes[i] ^ 0x5a);
            std::ofstream(flac, std::ios::binary) << bytes;
        }
        const fs::path out = folder / (std::string(c.name) + ".out");
        EXPECT_EQ(run(flac.string() + " --size 640x480 --fps 5 -o " + (out / "v.mp4").string() +
                      " --frames " + (out / "frames").string()),
                  2);
        const std::string log = slurp(folder / "log");
        const std::string said = "tannix-render: " + flac.string() + c.said;
        const size_t line = log.find(said);
        ASSERT_NE(line, std::string::npos) << log;
        EXPECT_NE(log.find("; the rest is silence\n", line), std::string::npos) << log;
        // That line, the two naming the outputs and the two listing the one scene shown: ffmpeg, which read
        // the same file for the sound, says nothing of the damage.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5) << log;
        EXPECT_EQ(entries(out), (std::vector<fs::path>{"frames", "v.mp4"}));
        EXPECT_EQ(entries(out / "frames").size(), 10u);

        const double stopped = std::atof(log.c_str() + line + said.size() - 1);
        EXPECT_GT(stopped, 0.5);
        EXPECT_LT(stopped, 1.5);
        const fs::path decoded = out / "sound.raw";
        output("ffmpeg -v error -y -i " + (out / "v.mp4").string() + " -ac 1 -ar 44100 -f f32le " +
               decoded.string());
        const std::string raw = slurp(decoded);
        std::vector<float> samples(raw.size() / 4);
        std::memcpy(samples.data(), raw.data(), samples.size() * 4);
        ASSERT_GT(samples.size(), size_t(1.9 * 44100));
        auto loudest = [&](double from, double to) {
            float peak = 0;
            for (size_t i = size_t(from * 44100); i < size_t(to * 44100); ++i)
                peak = std::max(peak, std::fabs(samples[i]));
            return peak;
        };
        EXPECT_GT(loudest(0.0, stopped - 0.1), 0.5) << "the music before";
        EXPECT_LT(loudest(stopped + 0.05, 1.9), 0.01) << "silence after";
    }
}

// The video's sound is read from the music file itself, from --start: a click 1.5 s into the file, rendered
// from 1.0 s, is heard half a second into the video, within a frame (a thirtieth of a second).
TEST_F(RenderCli, TheSoundOfAVideoFromTheMiddleKeepsToThePicture) {
    AudioClip clip;
    clip.sampleRate = 44100;
    clip.channels = 1;
    clip.samples.assign(3 * 44100, 0.0f);
    for (size_t i = 0; i < 441; ++i)
        clip.samples[66150 + i] = i % 2 ? -0.9f : 0.9f; // 10 ms of a loud buzz from 1.5 s
    std::string message;
    ASSERT_TRUE(writeWavFile((folder / "click.wav").string(), clip, 0, clip.frames(), message)) << message;
    const fs::path flac = convert(folder / "click.wav", "click.flac", "-c:a flac");
    ASSERT_EQ(run(flac.string() + " --start 1 --duration 1 --size 640x480 --fps 30 -o " +
                  (folder / "out" / "v.mp4").string()),
              0)
        << slurp(folder / "log");
    const fs::path decoded = folder / "decoded.raw";
    output("ffmpeg -v error -y -i " + (folder / "out" / "v.mp4").string() + " -ac 1 -ar 44100 -f f32le " +
           decoded.string());
    const std::string raw = slurp(decoded);
    std::vector<float> samples(raw.size() / 4);
    std::memcpy(samples.data(), raw.data(), samples.size() * 4);
    EXPECT_NEAR(double(samples.size()) / 44100, 1.0, 0.05) << "a second of sound";
    const auto loud =
        std::find_if(samples.begin(), samples.end(), [](float s) { return std::fabs(s) > 0.3f; });
    ASSERT_NE(loud, samples.end());
    EXPECT_NEAR(double(loud - samples.begin()) / 44100, 0.5, 1.0 / 30);
    EXPECT_EQ(entries(folder / "out"), std::vector<fs::path>{"v.mp4"}) << "no temporary file left";
}

TEST_F(RenderCli, MusicThatCannotBeReadExitsWithTwoAndOneLine) {
    std::ofstream(folder / "notes.wav") << "these are notes, not music\n";
    std::ofstream(folder / "song.mid") << std::string("MThd\0\0\0\x06\0\x01\0\x02\x01\xe0", 14);
    fs::create_directories(folder / "album");
    for (const char *name : {"missing.wav", "notes.wav", "song.mid", "album"}) {
        const std::string music = (folder / name).string();
        EXPECT_EQ(run(music + " -o " + (folder / "out" / "x.mp4").string() + " --frames " +
                      (folder / "out" / "frames").string()),
                  2)
            << name;
        EXPECT_NE(oneLine().find(music + ": "), std::string::npos) << name << ": " << slurp(folder / "log");
        EXPECT_FALSE(fs::exists(folder / "out") && !fs::is_empty(folder / "out")) << name;
    }
}

TEST_F(RenderCli, WithoutFfmpegTheVideoFailsWithOneAndLeavesNoFile) {
    const std::string clip = writeClip("clip.wav").string();
    fs::create_directories(folder / "no-programs");
    const std::string command = "env PATH=" + (folder / "no-programs").string() + " " + TANNIX_RENDER + " " +
                                clip + " -o " + (folder / "out" / "x.mp4").string() + " --frames " +
                                (folder / "out" / "frames").string() + " --size 640x480 >" +
                                (folder / "log").string() + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(slurp(folder / "log").find("ffmpeg"), std::string::npos) << slurp(folder / "log");
    EXPECT_FALSE(fs::exists(folder / "out")) << "the folder made for the outputs goes with them";
}

// tannix-render with a stand-in for the ffmpeg program first on its PATH: a shell script of the test's. The
// exit code; what it said goes to the log.
int runWithEncoder(const fs::path &folder, const std::string &script, const std::string &arguments) {
    fs::create_directories(folder / "encoder");
    const fs::path stand_in = folder / "encoder" / "ffmpeg";
    std::ofstream(stand_in) << "#!/bin/sh\n" << script << "\n";
    fs::permissions(stand_in, fs::perms::owner_all);
    const std::string command = "env PATH=" + (folder / "encoder").string() + ":\"$PATH\" " + TANNIX_RENDER +
                                " " + arguments + " >" + (folder / "log").string() + " 2>&1";
    return exitStatus(std::system(command.c_str()));
}

// The frames cross to the encoder on a thread of their own, from buffers the drawing reuses: each one must
// arrive whole, once, and in its place. The encoder here keeps what it is given; each of its frames must be
// the PNG file of the same number (bottom row first, blue, green, red and alpha, as the driver reads them),
// and frame k the last frame of a run of k frames, which has had no frame after it to be confused with
// (the first runs never reuse a buffer; the last does).
TEST_F(RenderCli, EveryFrameReachesTheEncoderWholeAndInItsPlace) {
    const std::string clip = writeClip("clip.wav").string();
    const fs::path raw = folder / "video.raw";
    ASSERT_EQ(runWithEncoder(folder, "cat >'" + raw.string() + "'",
                             clip + " -o " + (folder / "v.mp4").string() + " --frames " +
                                 (folder / "all").string() + " --size 320x240 --fps 10"),
              0)
        << slurp(folder / "log");
    const std::string video = slurp(raw);
    const size_t frameBytes = 320 * 240 * 4;
    ASSERT_EQ(video.size(), 20 * frameBytes);
    ASSERT_EQ(entries(folder / "all").size(), 20u);
    std::vector<std::vector<uint8_t>> frames;
    for (int n = 1; n <= 20; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05d.png", n);
        int width = 0, height = 0;
        frames.push_back(readPng((folder / "all" / name).string(), width, height));
        ASSERT_EQ(frames.back().size(), 320u * 240 * 3) << name;
        // The video's frame in the PNG's order: top row first, red, green, blue.
        std::vector<uint8_t> sent(320 * 240 * 3);
        for (size_t y = 0; y < 240; ++y)
            for (size_t x = 0; x < 320; ++x)
                for (size_t c = 0; c < 3; ++c)
                    sent[(y * 320 + x) * 3 + c] =
                        uint8_t(video[size_t(n - 1) * frameBytes + ((239 - y) * 320 + x) * 4 + 2 - c]);
        EXPECT_TRUE(sent == frames.back()) << "the encoder's frame " << n;
    }
    for (const int count : {1, 2, 3, 9}) {
        const fs::path out = folder / ("first-" + std::to_string(count));
        ASSERT_EQ(run(clip + " --frames " + out.string() + " --duration " + std::to_string(count / 10.0) +
                      " --size 320x240 --fps 10"),
                  0)
            << slurp(folder / "log");
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05d.png", count);
        int width = 0, height = 0;
        EXPECT_TRUE(readPng((out / name).string(), width, height) == frames[size_t(count - 1)])
            << "frame " << count;
        EXPECT_FALSE(frames[size_t(count - 1)] == frames[size_t(count)])
            << "frames " << count << " and after";
    }
}

// An encoder that dies part way (a full disk, a crash) ends the run with one line that says so, status 1,
// and none of its outputs.
TEST_F(RenderCli, AnEncoderThatDiesPartWayEndsTheRunWithOneLineAndNoOutput) {
    const std::string clip = writeClip("clip.wav").string();
    struct Case {
        const char *script; // after reading a frame and a half of 640 × 480
        const char *said;
    } cases[] = {
        {"echo 'out.mp4: No space left on device' >&2; exit 1",
         "tannix-render: the video stopped: ffmpeg failed (exit status 1): out.mp4: No space left on "
         "device\n"},
        {"kill -KILL $$", "tannix-render: the video stopped: ffmpeg failed (killed by Killed)\n"},
    };
    for (const Case &c : cases) {
        fs::remove_all(folder / "out");
        fs::create_directories(folder / "out");
        EXPECT_EQ(runWithEncoder(folder, std::string("head -c 1843200 >/dev/null; ") + c.script,
                                 clip + " -o " + (folder / "out" / "v.mp4").string() + " --frames " +
                                     (folder / "out" / "frames").string() + " --size 640x480 --fps 10"),
                  1)
            << c.script;
        EXPECT_EQ(slurp(folder / "log"), c.said);
        EXPECT_EQ(entries(folder / "out"), std::vector<fs::path>{}) << c.script;
    }
}

// What runs with the folder's name in its command line: a renderer, a job of a folder run or an encoder
// writing there.
std::vector<std::string> processesMentioning(const fs::path &folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator("/proc", error)) {
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        std::string line((std::istreambuf_iterator<char>(in)), {});
        std::replace(line.begin(), line.end(), '\0', ' ');
        if (line.find(folder.string()) != std::string::npos)
            found.push_back(entry.path().filename().string() + ": " + line);
    }
    return found;
}

// Stopped part way by any of the three signals, the renderer dies of it and takes its half-written video,
// the folder it made for it and its encoder with it; a folder run passes the signal on to its jobs, which
// do the same, and removes the folder it made for the videos.
TEST_F(RenderCli, AnInterruptedRunLeavesNothingBehind) {
    fs::create_directories(folder / "music");
    for (const char *name : {"a.wav", "b.wav"})
        fs::rename(writeClip(name, 20.0), folder / "music" / name);
    struct Case {
        int signal;
        bool folderRun;
    } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGTERM, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.folderRun ? ", a folder run" : ""));
        const fs::path out = folder / ("out-" + std::to_string(c.signal) + (c.folderRun ? "-folder" : ""));
        fs::create_directories(out);
        const fs::path made = out / "made";
        std::vector<std::string> args = {TANNIX_RENDER, "--size", "640x480"};
        if (c.folderRun)
            args.insert(args.end(), {(folder / "music").string(), "-o", made.string() + "/", "--jobs", "2"});
        else
            args.insert(args.end(),
                        {"-o", (made / "demo.mp4").string(), "--frames", (made / "frames").string()});
        const std::string log = (folder / "log").string();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
            std::vector<char *> argv;
            for (std::string &arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(TANNIX_RENDER, argv.data());
            ::_exit(127);
        }
        // Wait until an encoder has written part of a video (the demo track's WAV comes before it).
        bool writing = false;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!writing && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::error_code error;
            for (const auto &entry : fs::directory_iterator(made, error))
                writing |= entry.path().extension() != ".wav" && entry.is_regular_file(error) &&
                           entry.file_size(error) > 0;
        }
        EXPECT_TRUE(writing) << slurp(folder / "log");
        ::kill(pid, c.signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
            << status << ": " << slurp(folder / "log");
        EXPECT_EQ(entries(out), std::vector<fs::path>{}) << "no temporary, and not the folder made for them";
        EXPECT_EQ(processesMentioning(out), std::vector<std::string>{}) << "no job or encoder left running";
    }
}

// Frames appear as a whole folder only when the run is complete; a visualisation that cannot start leaves
// no folder behind, not even the one made to hold it. The folder holds only this run's frames: one with
// files in it is refused before any work, and an empty one receives them.
TEST_F(RenderCli, FramesAppearOnlyWhenTheRunIsComplete) {
    fs::create_directories(folder / "no-pictures");
    EXPECT_EQ(run("--data " + (folder / "no-pictures").string() + " --frames " +
                  (folder / "out" / "frames").string() + " --duration 0.1 --fps 10"),
              1)
        << slurp(folder / "log");
    EXPECT_FALSE(fs::exists(folder / "out"));

    fs::create_directories(folder / "kept");
    std::ofstream(folder / "kept" / "notes.txt") << "mine\n";
    EXPECT_EQ(run("--frames " + (folder / "kept").string() + "/ --duration 0.1 --fps 20 --size 640x480"), 2);
    EXPECT_NE(oneLine().find("kept/: holds files already"), std::string::npos) << slurp(folder / "log");
    EXPECT_EQ(entries(folder / "kept"), std::vector<fs::path>{"notes.txt"});
    EXPECT_EQ(slurp(folder / "kept" / "notes.txt"), "mine\n");

    fs::create_directories(folder / "empty");
    ASSERT_EQ(run("--frames " + (folder / "empty").string() + " --duration 0.1 --fps 20 --size 640x480"), 0)
        << slurp(folder / "log");
    EXPECT_EQ(entries(folder / "empty"), (std::vector<fs::path>{"frame_00001.png", "frame_00002.png"}));
    EXPECT_EQ(entries(folder), (std::vector<fs::path>{"empty", "kept", "log", "no-pictures"}))
        << "no temporary folder left";
}

// Settings that cannot make a picture give the plug-in's fallback size instead of a crash.
TEST_F(RenderCli, AHeightThatCannotMakeAPictureGivesTheFallbackSize) {
    for (const char *height : {"0", "-480", "100000"}) {
        const fs::path data =
            dataFolder(folder / ("data" + std::string(height)),
                       std::string("[Vellumbra Tannix 2.0b]\nwidth=800\nheight=") + height + "\n");
        const fs::path frames = folder / ("frames" + std::string(height));
        ASSERT_EQ(
            run("--data " + data.string() + " --frames " + frames.string() + " --duration 0.05 --fps 20"), 0)
            << height << ": " << slurp(folder / "log");
        const std::string png = slurp(frames / "frame_00001.png");
        ASSERT_GT(png.size(), 24u) << height;
        EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\xe0", 8)) << height << ": 640 × 480";
    }
}

// The lit part of a frame: the smallest box around the pixels with a channel above 40.
struct LitBox {
    int width = 0, height = 0;
};

LitBox litBox(const std::vector<uint8_t> &rgb, int width, int height) {
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t *p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            if (std::max({p[0], p[1], p[2]}) > 40) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    return right < 0 ? LitBox{} : LitBox{right - left + 1, bottom - top + 1};
}

// Frames of any size, odd ones too, each PNG of that size. The projection's field of view is vertical, so
// the cube stack's cube, drawn alike in both, is 1920 / 1080 times as large each way in the portrait frame as
// in the landscape one: a projection of any other aspect would stretch it one way only.
TEST_F(RenderCli, FramesOfAnySizeShowThePictureInTheFramesAspect) {
    struct Case {
        const char *size;
        std::string header; // width and height in the PNG's header
    } cases[] = {
        {"1920x1080", std::string("\0\0\x07\x80\0\0\x04\x38", 8)},
        {"1080x1920", std::string("\0\0\x04\x38\0\0\x07\x80", 8)},
        {"1081x607", std::string("\0\0\x04\x39\0\0\x02\x5f", 8)},
    };
    for (const Case &c : cases) {
        const fs::path frames = folder / c.size;
        ASSERT_EQ(run(std::string("--signal loud --fps 2 --duration 1.5 --size ") + c.size + " --frames " +
                      frames.string()),
                  0)
            << slurp(folder / "log");
        for (const char *frame : {"frame_00001.png", "frame_00003.png"})
            EXPECT_EQ(slurp(frames / frame).substr(16, 8), c.header) << c.size << " " << frame;
    }
    auto litBoxOf = [&](const char *size) {
        int width = 0, height = 0;
        const std::vector<uint8_t> rgb = readPng((folder / size / "frame_00003.png").string(), width, height);
        return litBox(rgb, width, height);
    };
    const LitBox wide = litBoxOf("1920x1080"), tall = litBoxOf("1080x1920");
    ASSERT_GT(wide.width, 20);
    ASSERT_GT(wide.height, 20);
    EXPECT_NEAR(double(tall.width) / wide.width, 1.78, 0.08) << wide.width << " and " << tall.width;
    EXPECT_NEAR(double(tall.height) / wide.height, 1.78, 0.08) << wide.height << " and " << tall.height;
}

// An odd size is for frames only, and a size no GL driver draws is refused before any work, each in a line
// that says why.
TEST_F(RenderCli, SizesAVideoOrTheDriverCannotTakeAreRefusedInALine) {
    struct Case {
        std::string arguments;
        const char *said;
    } cases[] = {
        {"--size 1081x1920 -o " + (folder / "v.mp4").string(), "a video needs an even width and height"},
        {"--size 1920x1081 -o " + (folder / "v.mp4").string() + " --frames " + (folder / "f").string(),
         "a video needs an even width and height"},
        {"--size 100000x100000 --frames " + (folder / "f").string(), "--size 100000x100000: the GL driver"},
        {"--data " +
             dataFolder(folder / "data", "[Vellumbra Tannix 2.0b]\nwidth=800\nheight=601\n").string() +
             " -o " + (folder / "v.mp4").string(),
         "the display is 800x601, from the settings: a video needs an even width and height"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.arguments), 2) << c.arguments;
        EXPECT_NE(oneLine().find(c.said), std::string::npos) << c.arguments << ": " << slurp(folder / "log");
    }
    EXPECT_EQ(entries(folder), (std::vector<fs::path>{"data", "log"}));
}

// The scenes the renderer says it showed, from its closing lines "  M:SS.mmm  P Name": the ring position
// shown at each whole second of the render.
std::vector<int> sceneEachSecond(const std::string &log, int seconds) {
    std::vector<std::pair<double, int>> starts;
    std::istringstream lines(log.substr(std::min(log.size(), log.find("scenes shown"))));
    std::string line;
    while (std::getline(lines, line)) {
        int minutes = 0, position = 0;
        double second = 0;
        if (std::sscanf(line.c_str(), " %d:%lf %d", &minutes, &second, &position) == 3)
            starts.push_back({minutes * 60 + second, position});
    }
    std::vector<int> shown;
    for (int t = 0; t < seconds; ++t) {
        int position = 0;
        for (const auto &[start, p] : starts)
            if (start <= t + 1e-6)
                position = p;
        shown.push_back(position);
    }
    return shown;
}

// The list in its order, each scene for its seconds, again from the start when done; counted from the
// music's beginning, so that a render from the middle of a scene begins in it. --scene N is the ring from N,
// and --next-every the old name of --scene-seconds.
TEST_F(RenderCli, FollowsTheSceneListForItsSeconds) {
    struct Case {
        const char *arguments;
        std::vector<int> shown; // at each second of the render
    } cases[] = {
        {"--scenes 3,7 --scene-seconds 2 --duration 6", {3, 3, 7, 7, 3, 3}},
        {"--scenes 3,7 --scene-seconds 2 --start 3 --end 7", {7, 3, 3, 7}},
        {"--scenes 12-10 --scene-seconds 0:01 --duration 0:04", {12, 11, 10, 12}},
        {"--scene 28 --next-every 1 --duration 3", {28, 29, 1}},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(run(std::string("--signal loud --fps 2 --size 160x120 ") + c.arguments + " --frames " +
                      (folder / "frames").string()),
                  0)
            << c.arguments << ": " << slurp(folder / "log");
        const std::string log = slurp(folder / "log");
        EXPECT_EQ(sceneEachSecond(log, int(c.shown.size())), c.shown) << c.arguments << ": " << log;
        fs::remove_all(folder / "frames");
    }
}

// A scene shown for longer than its own 40 s runs on: not restarted with new textures when its running time
// is over, nor moved on. At 2 frames a second the plug-in's frame timer steps 0.016 s for the first 19
// frames, so that time is over at about 49.5 s of the render.
TEST_F(RenderCli, ASceneShownPastItsFortySecondsRunsOn) {
    ASSERT_EQ(run("--signal silent --fps 2 --size 160x120 --scene-seconds 60 --duration 61 --frames " +
                  (folder / "frames").string()),
              0)
        << slurp(folder / "log");
    const std::string log = slurp(folder / "log");
    EXPECT_NE(log.find("scenes shown, from the first frame:\n"
                       "  0:00.000   1 CubeStackScene\n"
                       "  1:00.000   2 MetaballScene\n"),
              std::string::npos)
        << log;
}

// --start, --duration and --end: any two give the span, all three when they agree, in seconds or m:ss. Each
// renders the frames of the half second from 30 s into the demo track, whose first frames of a scene hardly
// depend on the music; with the ring's scenes half a second each from the music's beginning, they are the
// third scene's, where a span from 30.5 s would show the fourth.
TEST_F(RenderCli, AnyTwoOfStartDurationAndEndGiveTheSpan) {
    const std::string common = " --scene-seconds 0.5 --fps 10 --size 160x120 --frames ";
    ASSERT_EQ(run("--start 30 --duration 0.5" + common + (folder / "reference").string()), 0)
        << slurp(folder / "log");
    EXPECT_EQ(sceneEachSecond(slurp(folder / "log"), 1), std::vector<int>{3});
    const std::vector<fs::path> reference = entries(folder / "reference");
    ASSERT_EQ(reference.size(), 5u);
    for (const char *span : {"--start 30 --end 30.5", "--end 0:30.5 --duration 0.5",
                             "--start 0:30 --duration 0.5 --end 0:30.50"}) {
        const fs::path frames = folder / "frames";
        ASSERT_EQ(run(std::string(span) + common + frames.string()), 0)
            << span << ": " << slurp(folder / "log");
        ASSERT_EQ(entries(frames), reference) << span;
        for (const fs::path &frame : reference)
            EXPECT_EQ(slurp(frames / frame), slurp(folder / "reference" / frame)) << span << " " << frame;
        fs::remove_all(frames);
    }
}

// --scene N walks the ring to N before the first frame: a later ring position starts on another scene.
// The ring holds 29 scenes; 30 is refused in one line.
TEST_F(RenderCli, SceneOptionStartsFurtherRoundTheRing) {
    EXPECT_EQ(run("--scene 30 --frames " + (folder / "x").string()), 2);
    EXPECT_EQ(oneLine(), "tannix-render: --scene needs a ring position from 1 to 29 (try --help)\n");
    for (int scene : {1, 2, 29})
        ASSERT_EQ(run("--scene " + std::to_string(scene) +
                      " --duration 0.1 --fps 10 --size 640x480 --frames " +
                      (folder / std::to_string(scene)).string()),
                  0)
            << slurp(folder / "log");
    EXPECT_NE(slurp(folder / "1" / "frame_00001.png"), slurp(folder / "2" / "frame_00001.png"));
    EXPECT_NE(slurp(folder / "1" / "frame_00001.png"), slurp(folder / "29" / "frame_00001.png"));
}

// --next-every S moves on every S seconds: at 10 frames a second and 0.2 seconds, the third frame is the
// next scene's first, and the two before it are the frames a run without presses makes.
TEST_F(RenderCli, NextEveryMovesOnAtItsFrame) {
    for (const char *walk : {"", " --next-every 0.2"})
        ASSERT_EQ(run(std::string("--signal loud --duration 0.3 --fps 10 --size 640x480 --frames ") +
                      (folder / (*walk ? "walk" : "stay")).string() + walk),
                  0)
            << slurp(folder / "log");
    for (const char *frame : {"frame_00001.png", "frame_00002.png"})
        EXPECT_EQ(slurp(folder / "walk" / frame), slurp(folder / "stay" / frame)) << frame;
    EXPECT_NE(slurp(folder / "walk" / "frame_00003.png"), slurp(folder / "stay" / "frame_00003.png"));
}

// Names that would overwrite or mix with what the person owns are refused before any work, in one line and
// with status 2, whatever path or link leads to the music: the music file itself by a hard or a symbolic
// link, as a folder run's video of a film's sound, the folder of the music as the folder of its videos; a
// folder where a file is asked for and a file where a folder is; a name whose container is unknown or
// cannot hold the codec; and options that do not go together. Nothing is made, not even a folder.
TEST_F(RenderCli, RefusesOutputsThatWouldHarmWhatThePersonOwns) {
    const fs::path clip = writeClip("clip.wav", 0.5);
    const std::string music = clip.string();
    const fs::path film = convert(clip, "film.mp4", "-c:a aac");
    fs::create_hard_link(clip, folder / "hard.mp4");
    fs::create_hard_link(clip, folder / "hard.png");
    fs::create_symlink(clip, folder / "soft.mkv");
    fs::create_directories(folder / "sheet.png");
    fs::create_directories(folder / "album");
    fs::copy_file(clip, folder / "album" / "song.wav");
    fs::copy_file(clip, folder / "album" / "clip.wav");
    const std::string at = folder.string() + "/";
    struct Case {
        std::string arguments;
        std::string said;
    } cases[] = {
        {music + " -o " + at + "hard.mp4", "that is the music file itself"},
        {music + " -o " + at + "soft.mkv", "that is the music file itself"},
        {music + " -o " + at + "album/../soft.mkv", "that is the music file itself"},
        {music + " --contact-sheet " + at + "hard.png", "that is the music file itself"},
        {film.string() + " -o " + at, "film.mp4: that is the music file itself"},
        {at + "album -o " + at + "album/", "that is the folder of the music"},
        {at + "album " + music + " -o " + at + "videos/", "would both make " + at + "videos/clip.mp4"},
        {music + " --contact-sheet " + at + "sheet.png", "sheet.png: is a folder"},
        {music + " --frames " + film.string(), "film.mp4: is not a folder"},
        {music + " -o " + at + "v.mp4 --frames " + at + "v.mp4", "-o and --frames name the same place"},
        {music + " -o " + at + "v.avi", "a video's name ends in .mp4, .mkv, .mov or .webm"},
        {music + " -o " + at + "video", "a video's name ends in .mp4, .mkv, .mov or .webm"},
        {music + " --contact-sheet " + at + "sheet.jpg", "the sheet is a PNG picture"},
        {music + " -o " + at + "v.webm --codec prores",
         "ProRes 422 HQ does not go in .webm (it goes in .mkv or .mov)"},
        {music + " -o " + at + "v.webm --codec h264", "H.264 does not go in .webm"},
        {music + " -o " + at + "v.mp4 --codec ffv1", "FFV1 does not go in .mp4"},
        {music + " -o " + at + "v.mov --codec av1", "AV1 does not go in .mov"},
        {music + " -o " + at + "v.mp4 --codec mpeg2", "--codec is one of"},
        {music + " -o " + at + "v.mp4 --quality 52", "--quality for H.264 is from 0 to 51"},
        {music + " -o " + at + "v.mkv --codec ffv1 --quality 3", "FFV1 is lossless"},
        {music + " -o " + at + "v.mov --codec prores --preset fast", "ProRes 422 HQ has no speed presets"},
        {music + " -o " + at + "v.mp4 --size 161x120 --codec hevc", "a video needs an even width and height"},
        {music + " --frames " + at + "f --codec hevc", "--codec goes with a video"},
        {music + " -o " + at + "v.mp4 --jobs 2", "--jobs goes with a folder of videos"},
        {music + " -o " + at + "v.mp4 --format mkv", "--format goes with a folder of videos"},
        {music + " " + music + " -o " + at + "v.mp4", "give a folder for them, -o DIR/"},
        {"-o " + at + "new/", "name the demo track's video"},
        {music + " -o " + at + "new/ --frames " + at + "f", "--frames goes with one music file"},
        {"--fps 29.9 -o " + at + "v.mp4",
         "--fps needs a whole number from 1 to 240, or 23.976, 29.97 or 59.94"},
    };
    const std::string before = slurp(clip);
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.arguments), 2) << c.arguments;
        EXPECT_NE(oneLine().find(c.said), std::string::npos) << c.arguments << ": " << slurp(folder / "log");
    }
    EXPECT_EQ(slurp(clip), before);
    EXPECT_EQ(entries(folder), (std::vector<fs::path>{"album", "clip.wav", "film.mp4", "hard.mp4", "hard.png",
                                                      "log", "sheet.png", "soft.mkv"}));
    EXPECT_EQ(entries(folder / "album"), (std::vector<fs::path>{"clip.wav", "song.wav"}));
    EXPECT_TRUE(fs::is_empty(folder / "sheet.png"));
}

// The tracks of a video of each codec the installed ffmpeg has, in its container, as ffprobe reads them:
// the picture's codec, pixel format and every frame, the sound's codec, and the chapters. FFV1 keeps the
// very pixels of the frames. A codec whose encoder ffmpeg lacks is refused in one line that names it.
TEST_F(RenderCli, EachCodecInItsContainer) {
    const std::string clip = writeClip("clip.wav", 1.0).string();
    const std::string encoders = output("ffmpeg -hide_banner -encoders");
    struct Case {
        const char *codec, *name, *encoder;
        // The picture's codec_name, pix_fmt, colour range, matrix, transfer and primaries (BT.709 for YUV,
        // as players take it) and frames, then the sound's codec_name.
        std::string streams;
    } cases[] = {
        {"h264", "v.mp4", "libx264", "h264,yuv420p,tv,bt709,bt709,bt709,10\naac"},
        {"hevc", "v.mp4", "libx265", "hevc,yuv420p,tv,bt709,bt709,bt709,10\naac"},
        {"av1", "v.webm", "libsvtav1", "av1,yuv420p,tv,bt709,bt709,bt709,10\nopus"},
        {"vp9", "v.webm", "libvpx-vp9", "vp9,yuv420p,tv,bt709,bt709,bt709,10\nopus"},
        {"vp9", "v.mkv", "libvpx-vp9", "vp9,yuv420p,tv,bt709,bt709,bt709,10\naac"},
        {"prores", "v.mov", "prores_ks", "prores,yuv422p10le,tv,bt709,bt709,bt709,10\npcm_s24le"},
        {"ffv1", "v.mkv", "ffv1", "ffv1,bgr0,pc,gbr,unknown,unknown,10\nflac"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.codec) + " in " + c.name);
        if (encoders.find(std::string(" ") + c.encoder + " ") == std::string::npos) {
            std::printf("this ffmpeg has no %s: --codec %s not tried\n", c.encoder, c.codec);
            continue;
        }
        const fs::path out = folder / (std::string(c.codec) + "-" + c.name), video = out / c.name;
        ASSERT_EQ(run(clip + " --codec " + c.codec + " -o " + video.string() + " --frames " +
                      (out / "frames").string() +
                      " --size 160x120 --fps 10 --scenes 3,12 --scene-seconds 0.5"),
                  0)
            << slurp(folder / "log");
        EXPECT_EQ(output("ffprobe -v error -count_frames -of csv=p=0 -select_streams v -show_entries "
                         "stream=codec_name,pix_fmt,color_range,color_space,color_transfer,color_primaries,"
                         "nb_read_frames " +
                         video.string() +
                         "; ffprobe -v error -of csv=p=0 -select_streams a -show_entries "
                         "stream=codec_name " +
                         video.string()),
                  c.streams);
        EXPECT_EQ(output("ffprobe -v error -of csv=p=0 -show_entries chapter=start_time " + video.string()),
                  "0.000000\n0.500000");
        if (std::string(c.codec) == "ffv1") {
            output("ffmpeg -v error -i " + video.string() + " -frames:v 1 -pix_fmt rgb24 -f rawvideo " +
                   (out / "first.rgb").string());
            int width = 0, height = 0;
            const std::vector<uint8_t> frame =
                readPng((out / "frames" / "frame_00001.png").string(), width, height);
            EXPECT_TRUE(slurp(out / "first.rgb") == std::string(frame.begin(), frame.end())) << "lossless";
        }
    }

    fs::create_directories(folder / "bin");
    std::ofstream(folder / "bin" / "ffmpeg") << "#!/bin/sh\necho ' V....D libx264   libx264 H.264'\n";
    fs::permissions(folder / "bin" / "ffmpeg", fs::perms::owner_all);
    const std::string command = "env PATH=" + (folder / "bin").string() + " " + TANNIX_RENDER + " " + clip +
                                " --codec av1 -o " + (folder / "none" / "v.mp4").string() + " >" +
                                (folder / "log").string() + " 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(oneLine(),
              "tannix-render: --codec av1: this ffmpeg has no libsvtav1 encoder, which makes AV1 here\n");
    EXPECT_FALSE(fs::exists(folder / "none"));
}

// A chapter for each scene shown, named with its ring position and the scene in words, from the moment of
// the scene's first frame in the video, counted from the first frame rendered: the list counts from the
// music's beginning, so that from 0.5 s the render begins half way through 3's showing, and 12 begins half
// a second into the video.
TEST_F(RenderCli, ChaptersNameEachSceneFromItsFirstFrame) {
    const std::string clip = writeClip("clip.wav", 3.0).string();
    const fs::path video = folder / "v.mkv";
    ASSERT_EQ(run(clip + " -o " + video.string() +
                  " --size 160x120 --fps 10 --scenes 3,12 --scene-seconds 1 --start 0.5 --duration 2.5"),
              0)
        << slurp(folder / "log");
    EXPECT_EQ(
        output("ffprobe -v error -of csv=p=0 -show_entries chapter=start_time,end_time:chapter_tags=title " +
               video.string()),
        "0.000000,0.500000,3 Tunnel\n0.500000,1.500000,12 Quad swarm\n1.500000,2.500000,3 Tunnel");
}

// 29.97 frames a second is 30000 frames in 1001 seconds: two seconds are 60 frames, the last of which ends
// at 60 × 1001/30000 = 2.002 s.
TEST_F(RenderCli, TelevisionRatesAreExact) {
    const fs::path video = folder / "v.mp4";
    ASSERT_EQ(run("--signal beat --fps 29.97 --duration 2 --size 160x120 -o " + video.string()), 0)
        << slurp(folder / "log");
    EXPECT_EQ(output("ffprobe -v error -count_frames -of csv=p=0 -select_streams v -show_entries "
                     "stream=r_frame_rate,nb_read_frames,duration " +
                     video.string()),
              "30000/1001,2.002000,60");
}

// A name is only ever a file's: a folder named like one of ffmpeg's protocols, given as a relative path,
// holds the video rather than sending it to standard output.
TEST_F(RenderCli, AVideosNameIsAFilesName) {
    const std::string command =
        "cd " + folder.string() + " && " + TANNIX_RENDER +
        " --signal beat --duration 0.2 --fps 10 --size 160x120 -o pipe:1/v.mp4 >log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << slurp(folder / "log");
    EXPECT_EQ(entries(folder / "pipe:1"), std::vector<fs::path>{"v.mp4"});
    EXPECT_EQ(slurp(folder / "log").find("ftyp"), std::string::npos) << "no video on standard output";
}

// Several music files, or a folder of them, each into the folder of videos under its own name, a few at
// once: a file that cannot be read is named and the rest go on, and the run ends with status 1. A video
// that is there already is complete and is skipped, unless --force; with every video made or skipped the
// status is 0. A folder's files without music in them are passed over.
TEST_F(RenderCli, AFolderOfVideos) {
    fs::create_directories(folder / "album");
    for (const char *name : {"b.wav", "a.wav"})
        fs::rename(writeClip(name, 0.4), folder / "album" / name);
    std::ofstream(folder / "album" / "notes.txt") << "the words of the songs\n";
    std::ofstream(folder / "broken.wav") << "these are notes, not music\n";
    const std::string album = (folder / "album").string(), videos = (folder / "videos").string() + "/";
    const std::string options = " --size 160x120 --fps 5 --jobs 2";
    EXPECT_EQ(run((folder / "broken.wav").string() + " " + album + " -o " + videos + options), 1);
    std::string log = slurp(folder / "log");
    EXPECT_NE(log.find("tannix-render: " + (folder / "broken.wav").string() + ": "), std::string::npos)
        << log;
    EXPECT_NE(log.find(album + "/a.wav -> " + videos + "a.mp4\n"), std::string::npos) << log;
    EXPECT_NE(log.find("passed over, no music in them: notes.txt\n"), std::string::npos) << log;
    EXPECT_NE(log.find("2 videos made, 0 there already, 1 failed\n"), std::string::npos) << log;
    EXPECT_EQ(entries(folder / "videos"), (std::vector<fs::path>{"a.mp4", "b.mp4"}));
    EXPECT_EQ(output("ffprobe -v error -count_frames -of csv=p=0 -select_streams v -show_entries "
                     "stream=nb_read_frames " +
                     videos + "b.mp4"),
              "2");

    const auto made = fs::last_write_time(folder / "videos" / "a.mp4");
    EXPECT_EQ(run(album + " -o " + videos + options), 0);
    log = slurp(folder / "log");
    EXPECT_NE(log.find(videos + "a.mp4: there already, skipped"), std::string::npos) << log;
    EXPECT_NE(log.find("0 videos made, 2 there already, 0 failed\n"), std::string::npos) << log;
    EXPECT_EQ(fs::last_write_time(folder / "videos" / "a.mp4"), made);

    EXPECT_EQ(run(album + "/a.wav -o " + videos + " --force --format mkv" + options), 0);
    log = slurp(folder / "log");
    EXPECT_NE(log.find("1 video made, 0 there already, 0 failed\n"), std::string::npos) << log;
    EXPECT_EQ(entries(folder / "videos"), (std::vector<fs::path>{"a.mkv", "a.mp4", "b.mp4"}));
}

} // namespace
