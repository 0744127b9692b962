// The picture library and the painted textures on a real GL context: uploads, filters, orientation, and
// what happens with pictures that are missing, damaged or not plain RGB.
#include "offscreen_context.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "resources/ResourceError.h"
#include "resources/ScriptTextureSet.h"
#include "resources/TextureLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>

namespace {

namespace fs = std::filesystem;

// Writes a JPEG of the given colour space whose pixel (x, y) (y = 0 at the top) comes from paint.
void writeJpeg(const fs::path &path, int width, int height, J_COLOR_SPACE space,
               const std::function<void(int x, int y, uint8_t *out)> &paint) {
    const int components = space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK ? 4 : 3;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    FILE *file = std::fopen(path.c_str(), "wb");
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width * components));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            paint(x, y, &row[size_t(x * components)]);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

class TexturesGL : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(context.ready());
        folder = fs::temp_directory_path() / ("tannix-textures-" + std::to_string(::getpid()));
        fs::create_directories(folder / "Pelagor");
        platform::setLibraryDirectory(folder.string());
        platform::setMessageAnswerer([this](const platform::MessageRequest &request) {
            messages.push_back(request.caption + ": " + request.text);
            return int(platform::answerOk);
        });
        // A full set of plain pictures: picture n is a flat grey of 10 × n.
        for (int n = 1; n <= TextureLibrary::count; ++n)
            writeJpeg(picture(n), 16, 16, JCS_RGB,
                      [n](int, int, uint8_t *out) { out[0] = out[1] = out[2] = uint8_t(10 * n); });
    }
    void TearDown() override {
        fs::remove_all(folder);
        platform::setLibraryDirectory("");
        platform::setMessageAnswerer(nullptr);
    }

    fs::path picture(int n) const { return folder / "Pelagor" / ("Pelagor" + std::to_string(n) + ".jpg"); }

    // Level 0 of a texture as RGB, bottom row first.
    static std::vector<uint8_t> level0(GLuint texture, int &width, int &height) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        std::vector<uint8_t> pixels(size_t(width * height * 3));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    OffscreenContext context;
    fs::path folder;
    std::vector<std::string> messages;
};

TEST_F(TexturesGL, PicturesLoadInSlotOrderRightWayUpWithTheirFilters) {
    // Picture 1 is red at the top and blue at the bottom, 300 × 200: not powers of two.
    writeJpeg(picture(1), 300, 200, JCS_RGB, [](int, int y, uint8_t *out) {
        out[0] = y < 100 ? 255 : 0;
        out[1] = 0;
        out[2] = y < 100 ? 0 : 255;
    });
    winampVisModule *vis = winampVisGetHeader()->getModule(0);
    TextureLibrary library(vis);
    EXPECT_TRUE(messages.empty());

    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), library.texture(22));

    int width = 0, height = 0;
    std::vector<uint8_t> pixels = level0(library.texture(0), width, height);
    EXPECT_EQ(width & (width - 1), 0);
    EXPECT_EQ(height & (height - 1), 0);
    const uint8_t *top = &pixels[size_t((height - 1) * width * 3)]; // t = 1
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 50);
    EXPECT_GT(pixels[2], 200); // t = 0 is the bottom edge: blue
    int lastLevel = 0;
    while ((std::max(width, height) >> lastLevel) > 1)
        ++lastLevel;
    GLint smallestWidth = 0, smallestHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, lastLevel, GL_TEXTURE_WIDTH, &smallestWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, lastLevel, GL_TEXTURE_HEIGHT, &smallestHeight);
    EXPECT_EQ(smallestWidth * smallestHeight, 1) << "the whole mipmap chain is there";

    for (int i = 0; i < TextureLibrary::count; ++i) {
        glBindTexture(GL_TEXTURE_2D, library.texture(i));
        GLint minFilter = 0, magFilter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_NEAREST) << i;
        EXPECT_EQ(magFilter, GL_LINEAR) << i;
        if (i > 0) {
            std::vector<uint8_t> grey = level0(library.texture(i), width, height);
            EXPECT_NEAR(grey[0], 10 * (i + 1), 2) << "slot " << i << " holds picture " << i + 1;
        }
    }
    EXPECT_EQ(library.texture(23), library.texture(0));
    EXPECT_EQ(library.texture(-1), library.texture(22));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TexturesGL, GreyCmykAndOddWidthsComeOutAsRgb) {
    writeJpeg(picture(2), 7, 5, JCS_GRAYSCALE, [](int, int, uint8_t *out) { out[0] = 200; });
    writeJpeg(picture(3), 13, 3, JCS_CMYK, [](int, int, uint8_t *out) {
        out[0] = 255; // no cyan ink in a non-inverted file: full red
        out[1] = 0;
        out[2] = 0;
        out[3] = 255;
    });
    for (int n : {2, 3}) {
        std::unique_ptr<DecodedImage> image = loadJpegImage(picture(n).string());
        ASSERT_NE(image, nullptr) << n;
        EXPECT_EQ(image->rowBytes, image->width * 3);
        EXPECT_EQ(image->rowStride % 4, 0);
        EXPECT_EQ(image->pixels.size(), size_t(image->rowStride * image->height));
    }
    std::unique_ptr<DecodedImage> grey = loadJpegImage(picture(2).string());
    EXPECT_NEAR(grey->pixels[0], 200, 2);
    EXPECT_EQ(grey->pixels[0], grey->pixels[1]);
    EXPECT_EQ(grey->pixels[1], grey->pixels[2]);
    EXPECT_TRUE(messages.empty());
    TextureLibrary library(winampVisGetHeader()->getModule(0));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TexturesGL, AMissingOrDamagedPictureIsReportedOnceAndFailsCleanly) {
    struct Case {
        const char *what;
        std::function<void(const fs::path &)> spoil;
    } cases[] = {
        {"missing", [](const fs::path &p) { fs::remove(p); }},
        {"not a JPEG", [](const fs::path &p) { std::ofstream(p) << "this is not a picture"; }},
        {"empty", [](const fs::path &p) { std::ofstream{p}; }},
        {"cut short", [](const fs::path &p) { fs::resize_file(p, 200); }},
    };
    winampVisModule *vis = winampVisGetHeader()->getModule(0);
    for (const Case &c : cases) {
        SetUp();
        c.spoil(picture(7));
        messages.clear();
        try {
            TextureLibrary library(vis);
            ADD_FAILURE() << c.what << ": the library was built";
        } catch (const ResourceError &error) {
            EXPECT_TRUE(error.reported) << c.what;
        }
        EXPECT_EQ(messages, std::vector<std::string>{"ERROR: Error loading jpg file."}) << c.what;
        // The six textures made before the bad file are gone again: no texture exists at all.
        for (GLuint name = 1; name <= 100; ++name)
            ASSERT_FALSE(glIsTexture(name)) << c.what << " texture " << name;
    }
}

TEST_F(TexturesGL, PaintedTexturesHaveTheirFiltersAndTheBlackOneIsBlack) {
    ScriptTextureSet set;
    const bool mipmapped[ScriptTextureSet::count] = {true, true, false, true, true};
    for (int i = 0; i < ScriptTextureSet::count; ++i) {
        set.texture(i).bind();
        GLint minFilter = 0, wrap = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        EXPECT_EQ(minFilter, mipmapped[i] ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) << i;
        EXPECT_EQ(wrap, GL_REPEAT) << i;
    }
    int width = 0, height = 0;
    std::vector<uint8_t> black = level0(set.texture(2).name, width, height);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(black, std::vector<uint8_t>(black.size(), 0));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
