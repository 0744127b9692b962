// TextureLibrary.cpp — JPEG decoding with libjpeg and mipmapped uploads with GLU.
// libjpeg reports a damaged file through its error manager, whose standard exit would end the host; ours
// jumps back into the decoder instead (setjmp/longjmp, only across libjpeg's own C frames), keeping the
// standard manager's message output. Every failure shows the one message and fails Init; the host goes on.
//
// A picture is judged by its header before anything is decoded: jpeg_start_decompress already reads a
// progressive or multi-scan file whole into coefficient buffers of two bytes a sample, so a file of a few
// hundred bytes declaring 64250 × 64250 pixels would take tens of gigabytes and a minute before any later
// check. A side may be up to 16384, the largest texture side most GL implementations offer and what the
// loader always took; the whole picture up to 4096 × 4096 pixels (a square 4096-pixel photo, a 12-megapixel
// phone photo, a 16384 × 1024 strip), 48 MB of RGB rows. Our own pictures are a few hundred pixels a side,
// and GLU scales every picture to powers of two within the GL's maximum anyway, so more pixels would only
// cost memory, which a 32-bit host has little of.
//
// libjpeg's own whole-image buffers are capped at what the largest accepted picture needs (four
// full-resolution components: 128 MiB) and 16 MiB for its row buffers: beyond the cap libjpeg asks for a
// backing store, which the library as built has not, and fails with "Backing store not supported" through
// our error manager. The cap is the fence should the bounds and the buffers ever disagree; it does not
// limit libjpeg's row buffers, which the side bound keeps small.
//
// Time is bounded too: each scan of a multi-scan file is a pass over the whole picture even when it carries
// no data, so a file of a few kilobytes with thousands of empty scans held the decoder for minutes (10 KB,
// 1000 scans over 4096 × 4096: 28 s). libjpeg's own progressive files have 10 scans and encoders rarely
// write more than a few dozen; a picture whose scan 101 begins is refused, which bounds the extra cost to
// about what decoding a picture of the largest size costs anyway.
#include "resources/TextureLibrary.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "resources/ResourceError.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace {

const char loadErrorText[] = "Error loading jpg file.";

void reportLoadError() { platform::showMessage(nullptr, loadErrorText, "ERROR", platform::messageOk); }

struct JumpingErrorManager {
    jpeg_error_mgr standard; // first, so that libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf jump;
    volatile JpegError verdict = JpegError::Damaged; // why it jumped; set between setjmp and longjmp
};

[[noreturn]] void jumpBack(j_common_ptr info) {
    auto *manager = reinterpret_cast<JumpingErrorManager *>(info->err);
    (*info->err->output_message)(info);
    std::longjmp(manager->jump, 1);
}

// libjpeg's progress monitor, called before each step of its reading: a scan beyond the limit ends the
// reading the way an error does.
void limitScans(j_common_ptr common) {
    const auto *info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number > maxPictureScans) {
        auto *manager = reinterpret_cast<JumpingErrorManager *>(info->err);
        manager->verdict = JpegError::TooManyScans;
        std::longjmp(manager->jump, 1);
    }
}

// One decoded scanline into RGB, whatever the picture's colour space.
void toRgb(const J_COLOR_SPACE space, bool invertedCmyk, const uint8_t *in, uint8_t *out, int width) {
    for (int x = 0; x < width; ++x) {
        if (space == JCS_GRAYSCALE) {
            out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[x];
        } else if (space == JCS_CMYK) {
            // Adobe's files store CMYK inverted; ink and key then multiply straight into the light left over.
            const uint8_t *cmyk = in + 4 * x;
            for (int c = 0; c < 3; ++c) {
                const int ink = invertedCmyk ? cmyk[c] : 255 - cmyk[c];
                const int key = invertedCmyk ? cmyk[3] : 255 - cmyk[3];
                out[3 * x + c] = uint8_t(ink * key / 255);
            }
        } else {
            out[3 * x] = in[3 * x];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x + 2];
        }
    }
}

// libjpeg's whole-image buffers for the largest accepted picture, four components at two bytes a sample,
// and room for its row buffers.
constexpr long jpegMemoryCap = long(maxPicturePixels * 4 * 2) + 16L * 1024 * 1024;

// The header's verdict, before jpeg_start_decompress allocates or decodes anything.
JpegError judgeHeader(const jpeg_decompress_struct &info) {
    const unsigned width = info.image_width;
    const unsigned height = info.image_height;
    if (width == 0 || height == 0 || width > maxPictureSide || height > maxPictureSide ||
        (unsigned long long)width * height > maxPicturePixels)
        return JpegError::TooLarge;
    // CMYK and YCCK pictures come out as CMYK; every other colour space as libjpeg's default output.
    const J_COLOR_SPACE space = info.out_color_space;
    if (space != JCS_RGB && space != JCS_GRAYSCALE && space != JCS_CMYK)
        return JpegError::NotColour;
    return JpegError::None;
}

// Everything between setjmp and the end of decoding happens in here, with no C++ object created after the
// jump point, so that a longjmp skips no destructor.
JpegError decode(FILE *file, DecodedImage &image, std::vector<uint8_t> &scanline) {
    jpeg_decompress_struct info;
    JumpingErrorManager errors;
    info.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = jumpBack;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = limitScans;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return errors.verdict;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = jpegMemoryCap;
    info.progress = &progress;
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    const JpegError verdict = judgeHeader(info);
    if (verdict != JpegError::None) {
        jpeg_destroy_decompress(&info);
        return verdict;
    }
    jpeg_start_decompress(&info);
    const J_COLOR_SPACE space = info.out_color_space;
    image.width = int(info.output_width);
    image.height = int(info.output_height);
    image.rowBytes = image.width * 3;
    image.rowStride = (image.rowBytes + 3) & ~3;
    image.pixels.assign(size_t(image.rowStride) * size_t(image.height), 0);
    scanline.resize(size_t(info.output_width) * size_t(info.output_components));
    const bool invertedCmyk = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        const int row = image.height - 1 - int(info.output_scanline);
        JSAMPROW rows[1] = {scanline.data()};
        jpeg_read_scanlines(&info, rows, 1);
        toRgb(space, invertedCmyk, scanline.data(), &image.pixels[size_t(row) * size_t(image.rowStride)],
              image.width);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return JpegError::None;
}

} // namespace

std::string resourcePath(winampVisModule *vis, const std::string &relative) {
    return platform::libraryDirectory(vis ? vis->hDllInstance : nullptr) + relative;
}

std::string resourceFile(const char *fileName) {
    return std::string("Pelagor") + platform::pathSeparator + fileName;
}

JpegError readJpegImage(FILE *file, DecodedImage &image) {
    std::vector<uint8_t> scanline;
    return decode(file, image, scanline);
}

std::unique_ptr<DecodedImage> loadJpegImage(const std::string &path) {
    std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    auto image = std::make_unique<DecodedImage>();
    if (!file || readJpegImage(file.get(), *image) != JpegError::None) {
        reportLoadError();
        return nullptr;
    }
    return image;
}

TextureLibrary::TextureLibrary(winampVisModule *vis) {
    int loaded = 0;
    for (; loaded < count; ++loaded) {
        const std::string name = "Pelagor" + std::to_string(loaded + 1) + ".jpg";
        std::unique_ptr<DecodedImage> image = loadJpegImage(resourcePath(vis, resourceFile(name.c_str())));
        if (!image) {
            glDeleteTextures(loaded, names.data());
            throw ResourceError(loadErrorText, true);
        }
        glGenTextures(1, &names[size_t(loaded)]);
        glBindTexture(GL_TEXTURE_2D, names[size_t(loaded)]);
        gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image->width, image->height, GL_RGB, GL_UNSIGNED_BYTE,
                          image->pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
}

TextureLibrary::~TextureLibrary() { glDeleteTextures(count, names.data()); }

GLuint TextureLibrary::texture(int index) const { return names[size_t(((index % count) + count) % count)]; }
