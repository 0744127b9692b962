// TextureLibrary.cpp — JPEG decoding with libjpeg and mipmapped uploads with GLU.
// libjpeg reports a damaged file through its error manager, whose standard exit would end the host; ours
// jumps back into the decoder instead (setjmp/longjmp, only across libjpeg's own C frames), keeping the
// standard manager's message output. Every failure shows the one message and fails Init; the host goes on.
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
};

[[noreturn]] void jumpBack(j_common_ptr info) {
    auto *manager = reinterpret_cast<JumpingErrorManager *>(info->err);
    (*info->err->output_message)(info);
    std::longjmp(manager->jump, 1);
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

// Everything between setjmp and the end of decoding happens in here, with no C++ object created after the
// jump point, so that a longjmp skips no destructor.
bool decode(FILE *file, DecodedImage &image, std::vector<uint8_t> &scanline) {
    jpeg_decompress_struct info;
    JumpingErrorManager errors;
    info.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = jumpBack;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // CMYK and YCCK pictures come out as CMYK; every other colour space as libjpeg's default output.
    jpeg_start_decompress(&info);
    const J_COLOR_SPACE space = info.out_color_space;
    const bool supported = space == JCS_RGB || space == JCS_GRAYSCALE || space == JCS_CMYK;
    if (!supported || info.output_width == 0 || info.output_height == 0 || info.output_width > 16384 ||
        info.output_height > 16384) {
        jpeg_destroy_decompress(&info);
        return false;
    }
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
    return true;
}

} // namespace

std::string resourcePath(winampVisModule *vis, const std::string &relative) {
    return platform::libraryDirectory(vis ? vis->hDllInstance : nullptr) + relative;
}

std::string resourceFile(const char *fileName) {
    return std::string("Pelagor") + platform::pathSeparator + fileName;
}

std::unique_ptr<DecodedImage> loadJpegImage(const std::string &path) {
    std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    auto image = std::make_unique<DecodedImage>();
    std::vector<uint8_t> scanline;
    if (!file || !decode(file.get(), *image, scanline)) {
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
