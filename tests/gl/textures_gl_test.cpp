// The picture library and the painted textures on a real GL context: uploads, filters, orientation, and
// what happens with pictures that are missing, damaged or not plain RGB.
#include "jpeg_fixtures.h"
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

// gtest prints a failed comparison of results by name.
void PrintTo(JpegError error, std::ostream *out) {
    // The enumerator's value is the index, so the names must stand in the order of JpegError's
    // values, and a new enumerator needs a name here or the read runs past the array.
    const char *names[] = {"None", "Damaged", "NotColour", "TooLarge", "TooManyScans"};
    *out << names[int(error)];
}

namespace {

namespace fs = std::filesystem;

// gtest builds a new fixture for each test, so each one has its own context, folder and message
// list. The context member exists before SetUp runs and outlives TearDown. A test spoils one or
// more pictures of the full set, then builds the library or decodes the file directly.
class TexturesGL : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(context.ready());
        // The process id in the name keeps test processes running at the same time out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("tannix-textures-" + std::to_string(::getpid()));
        fs::create_directories(folder / "Pelagor");
        platform::setLibraryDirectory(folder.string());
        // Stands in for the message box: it records caption and text and answers OK at once, so a
        // failing load can't block the run. The lambda holds this, so TearDown has to take it out
        // before the fixture is destroyed.
        platform::setMessageAnswerer([this](const platform::MessageRequest &request) {
            messages.push_back(request.caption + ": " + request.text);
            return int(platform::answerOk);
        });
        // A full set of plain pictures: picture n is a flat grey of 10 × n.
        for (int n = 1; n <= TextureLibrary::count; ++n)
            writeJpeg(picture(n), 16, 16, {JCS_RGB},
                      [n](int, int, uint8_t *out) { out[0] = out[1] = out[2] = uint8_t(10 * n); });
    }
    void TearDown() override {
        fs::remove_all(folder);
        platform::setLibraryDirectory("");
        platform::setMessageAnswerer(nullptr);
    }

    // Picture numbers start at 1 and library slots at 0: slot i holds picture i + 1.
    fs::path picture(int n) const { return folder / "Pelagor" / ("Pelagor" + std::to_string(n) + ".jpg"); }

    // Level 0 of a texture as RGB, bottom row first.
    static std::vector<uint8_t> level0(GLuint texture, int &width, int &height) {
        // The texture stays bound after the return, and callers use that to query its other
        // levels.
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        std::vector<uint8_t> pixels(size_t(width * height * 3));
        // With the default alignment of 4, GL would pad each row: 2 pixels are 6 bytes but would
        // take 8, and the read would run past the vector, which is sized without padding.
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
    writeJpeg(picture(1), 300, 200, {JCS_RGB}, [](int, int y, uint8_t *out) {
        out[0] = y < 100 ? 255 : 0;
        out[1] = 0;
        out[2] = y < 100 ? 0 : 255;
    });
    winampVisModule *vis = winampVisGetHeader()->getModule(0);
    TextureLibrary library(vis);
    EXPECT_TRUE(messages.empty());

    // Building the library leaves its last slot bound. This has to be read before level0, which
    // binds another texture.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), library.texture(22));

    int width = 0, height = 0;
    std::vector<uint8_t> pixels = level0(library.texture(0), width, height);
    // n & (n - 1) clears the lowest set bit, so a power of two gives 0: 256 & 255 is 0, while the
    // unscaled 300 & 299 would give 296.
    EXPECT_EQ(width & (width - 1), 0);
    EXPECT_EQ(height & (height - 1), 0);
    // Row 0 of the read is t = 0, so the top edge is the last row, (height - 1) × width pixels in.
    // The wide limits on the colours leave room for JPEG loss and for the scaling.
    const uint8_t *top = &pixels[size_t((height - 1) * width * 3)]; // t = 1
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 50);
    EXPECT_GT(pixels[2], 200); // t = 0 is the bottom edge: blue
    // Counts the halvings until the longer side is 1: 256 gives level 8. Slot 0 is still bound
    // from level0. A level that was never uploaded reports size 0, so the product is 1 only if the
    // last level exists and is 1 × 1.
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
        // Slot 0 is left out because picture 1 is the red and blue one here. The others are flat
        // greys, 20 for slot 1 up to 230 for slot 22, 10 apart, so a tolerance of 2 can't confuse
        // neighbours.
        if (i > 0) {
            std::vector<uint8_t> grey = level0(library.texture(i), width, height);
            EXPECT_NEAR(grey[0], 10 * (i + 1), 2) << "slot " << i << " holds picture " << i + 1;
        }
    }
    // The index wraps both ways. A plain % would not do for the second case, since -1 % 23 is -1
    // in C++.
    EXPECT_EQ(library.texture(23), library.texture(0));
    EXPECT_EQ(library.texture(-1), library.texture(22));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TexturesGL, GreyCmykAndOddWidthsComeOutAsRgb) {
    writeJpeg(picture(2), 7, 5, {JCS_GRAYSCALE}, [](int, int, uint8_t *out) { out[0] = 200; });
    // The same red twice: libjpeg writes Adobe's marker with CMYK, and Adobe's files store the ink inverted
    // (255: no ink), so no cyan, full magenta and yellow, and no black read 255, 0, 0, 255; a file without
    // the marker stores the ink itself, 0, 255, 255, 0. Reading either the wrong way round gives cyan or black.
    writeJpeg(picture(3), 13, 3, {JCS_CMYK}, [](int, int, uint8_t *out) {
        out[0] = 255;
        out[1] = 0;
        out[2] = 0;
        out[3] = 255;
    });
    JpegStyle withoutMarker{JCS_CMYK};
    withoutMarker.adobeMarker = false;
    writeJpeg(picture(4), 13, 3, withoutMarker, [](int, int, uint8_t *out) {
        out[0] = 0;
        out[1] = 255;
        out[2] = 255;
        out[3] = 0;
    });
    for (int n : {3, 4}) {
        std::unique_ptr<DecodedImage> image = loadJpegImage(picture(n).string());
        ASSERT_NE(image, nullptr) << n;
        for (int x = 0; x < image->width; ++x) {
            // Only the first row in memory is read, so the stride plays no part; the pictures are
            // flat, so one row is enough.
            const uint8_t *rgb = &image->pixels[size_t(3 * x)];
            EXPECT_GE(rgb[0], 250) << "picture " << n << " pixel " << x << ": red";
            EXPECT_LE(rgb[1], 5) << "picture " << n << " pixel " << x << ": green";
            EXPECT_LE(rgb[2], 5) << "picture " << n << " pixel " << x << ": blue";
        }
    }
    for (int n : {2, 3}) {
        std::unique_ptr<DecodedImage> image = loadJpegImage(picture(n).string());
        ASSERT_NE(image, nullptr) << n;
        // Rows are padded to a multiple of 4 bytes: 7 pixels are 21 bytes and need a stride of at
        // least 24, 13 pixels are 39 and need at least 40. The buffer counts the padding of the
        // last row too.
        EXPECT_EQ(image->rowBytes, image->width * 3);
        EXPECT_EQ(image->rowStride % 4, 0);
        EXPECT_EQ(image->pixels.size(), size_t(image->rowStride * image->height));
    }
    std::unique_ptr<DecodedImage> grey = loadJpegImage(picture(2).string());
    EXPECT_NEAR(grey->pixels[0], 200, 2);
    EXPECT_EQ(grey->pixels[0], grey->pixels[1]);
    EXPECT_EQ(grey->pixels[1], grey->pixels[2]);
    EXPECT_TRUE(messages.empty());
    // An exception here would fail the test, so this also shows that the library takes all three
    // odd pictures; the error check after it covers their upload.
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
        // Writes the full set again, because the case before has spoiled picture 7. The messages
        // are cleared after it, so that only those of this load count.
        SetUp();
        c.spoil(picture(7));
        messages.clear();
        try {
            // When a constructor throws, the object's own destructor doesn't run, so the textures
            // already made have to be released on the way out. The loop over the texture names
            // below checks that.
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

// Decodes a file the way the library does, without the message.
JpegError readPicture(const fs::path &path, DecodedImage &image) {
    // unique_ptr doesn't call its deleter on null, so fclose runs only for a file that was opened.
    // A file that can't be opened counts as Damaged.
    std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    return file ? readJpegImage(file.get(), image) : JpegError::Damaged;
}

TEST_F(TexturesGL, AHeaderDeclaringTooManyPixelsIsRefusedBeforeDecoding) {
    // The first two exceed every limit: 64250 × 64250 is 4128062500, more than a signed 32-bit int
    // holds. The next two break the side limit by one. The last two keep both sides within 16384
    // but have 16793600 and 16781312 pixels, just above the 16777216 of the largest picture
    // accepted below.
    struct Case {
        const char *what;
        JpegCoding coding;
        uint16_t width, height;
    } cases[] = {
        {"64250 x 64250", JpegCoding::baseline, 64250, 64250},
        {"64250 x 64250", JpegCoding::progressive, 64250, 64250},
        {"a width of 16385", JpegCoding::baseline, 16385, 1},
        {"a height of 16385", JpegCoding::progressive, 1, 16385},
        {"sides that pass, 16384 x 1025 pixels", JpegCoding::progressive, 16384, 1025},
        {"sides that pass, 4097 x 4096 pixels", JpegCoding::baseline, 4097, 4096},
    };
    winampVisModule *vis = winampVisGetHeader()->getModule(0);
    for (const Case &c : cases) {
        const std::string what =
            std::string(c.coding == JpegCoding::progressive ? "progressive, " : "baseline, ") + c.what;
        writeBytes(picture(7), handmadeJpegHeader(c.coding, c.width, c.height));
        // A new image for each case, so empty pixels mean that this call reserved no buffer, not
        // that an earlier one left it so.
        DecodedImage image;
        EXPECT_EQ(readPicture(picture(7), image), JpegError::TooLarge) << what;
        EXPECT_TRUE(image.pixels.empty()) << what;

        messages.clear();
        try {
            TextureLibrary library(vis);
            ADD_FAILURE() << what << ": the library was built";
        } catch (const ResourceError &error) {
            EXPECT_TRUE(error.reported) << what;
        }
        EXPECT_EQ(messages, std::vector<std::string>{"ERROR: Error loading jpg file."}) << what;
        for (GLuint name = 1; name <= 100; ++name)
            ASSERT_FALSE(glIsTexture(name)) << what << " texture " << name;
    }
}

TEST_F(TexturesGL, APictureWithTooManyScansIsRefusedWhenTheNextOneBegins) {
    struct Case {
        int scans;
        JpegError expected;
    } cases[] = {{100, JpegError::None}, {101, JpegError::TooManyScans}, {1000, JpegError::TooManyScans}};
    winampVisModule *vis = winampVisGetHeader()->getModule(0);
    for (const Case &c : cases) {
        writeBytes(picture(7), handmadeProgressiveJpeg(64, 48, c.scans));
        DecodedImage image;
        EXPECT_EQ(readPicture(picture(7), image), c.expected) << c.scans << " scans";
        messages.clear();
        // Both ways out are checked: a finished library is right only where None is expected, an
        // exception only where it isn't. So 100 scans must load and 101 must fail.
        try {
            TextureLibrary library(vis);
            EXPECT_EQ(c.expected, JpegError::None) << c.scans << " scans: the library was built";
        } catch (const ResourceError &error) {
            EXPECT_NE(c.expected, JpegError::None) << c.scans << " scans";
            EXPECT_TRUE(error.reported) << c.scans << " scans";
        }
        const std::vector<std::string> shown =
            c.expected == JpegError::None ? std::vector<std::string>{}
                                          : std::vector<std::string>{"ERROR: Error loading jpg file."};
        EXPECT_EQ(messages, shown) << c.scans << " scans";
    }
}

TEST_F(TexturesGL, APictureAtBothBoundsIsDecoded) {
    // The longest side and the most pixels at once, CMYK and progressive: the most memory libjpeg may need
    // for a picture the header check lets through. Cyan ink on the left half, none on the right.
    writeJpeg(picture(7), 16384, 1024, {JCS_CMYK, true}, [](int x, int, uint8_t *out) {
        out[0] = x < 8192 ? 0 : 255; // Adobe's inverted CMYK: 0 is full ink
        out[1] = out[2] = out[3] = 255;
    });
    // Decoded directly and not through the library, so no texture is made from it. The buffer is
    // 16384 × 3 = 49152 bytes a row times 1024 rows, 50331648 in all.
    DecodedImage image;
    ASSERT_EQ(readPicture(picture(7), image), JpegError::None);
    EXPECT_EQ(image.width, 16384);
    EXPECT_EQ(image.height, 1024);
    EXPECT_EQ(image.rowStride, 49152);
    ASSERT_EQ(image.pixels.size(), size_t(50331648));
    // Row 512 is the middle one; columns 100 and 16000 lie far from the colour edge at 8192, where
    // compression may blur. Cyan ink must read as 0, 255, 255, and bare paper as 255 in red.
    const uint8_t *left = &image.pixels[size_t(512) * 49152 + 3 * 100];
    const uint8_t *right = &image.pixels[size_t(512) * 49152 + 3 * 16000];
    EXPECT_LE(left[0], 2);
    EXPECT_GE(left[1], 253);
    EXPECT_GE(left[2], 253);
    EXPECT_GE(right[0], 253);
    EXPECT_TRUE(messages.empty());
}

TEST_F(TexturesGL, PaintedTexturesHaveTheirFiltersAndTheBlackOneIsBlack) {
    ScriptTextureSet set;
    const bool mipmapped[ScriptTextureSet::count] = {true, true, false, true, true};
    for (int i = 0; i < ScriptTextureSet::count; ++i) {
        // glGetTexParameteriv reads the texture that is bound, so each one is bound before its
        // filter and wrap are read.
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
    // The comparison takes its size from the data itself and would hold for an empty read too; the
    // width check before it shows that level 0 is there.
    EXPECT_EQ(black, std::vector<uint8_t>(black.size(), 0));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
