// pictures_test.cpp — the 23 generated pictures, decoded in full with libjpeg as the plug-in decodes them:
// three-component baseline files, two or more with sides that are not powers of two, and pictures that
// still read under additive blending: dark at heart, with bright, coloured structures, no two alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

std::string picturePath(int number) {
    return std::string(TANNIX_ASSET_DIR) + "/Pelagor" + std::to_string(number) + ".jpg";
}

struct Decoded {
    std::string error; // empty when libjpeg read the whole file
    int width = 0, height = 0, components = 0;
    long warnings = 0; // libjpeg reports damaged data as warnings and decodes on
    std::vector<uint8_t> rgb;
};

struct ErrorTrap {
    jpeg_error_mgr manager; // first: libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void trapError(j_common_ptr info) {
    auto *trap = reinterpret_cast<ErrorTrap *>(info->err);
    (*info->err->format_message)(info, trap->message);
    std::longjmp(trap->jump, 1);
}

Decoded decode(const std::string &path) {
    Decoded result;
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) {
        result.error = "cannot open";
        return result;
    }
    jpeg_decompress_struct info{};
    ErrorTrap trap{};
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = trapError;
    if (setjmp(trap.jump) == 0) {
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        result.width = static_cast<int>(info.output_width);
        result.height = static_cast<int>(info.output_height);
        result.components = info.num_components;
        result.rgb.resize(static_cast<size_t>(result.width) * result.height * info.output_components);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row =
                &result
                     .rgb[static_cast<size_t>(info.output_scanline) * result.width * info.output_components];
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        result.warnings = trap.manager.num_warnings;
    } else {
        result.error = trap.message;
    }
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return result;
}

// The marker of the first frame header: 0xC0 for a baseline file, 0xC1/0xC2 for extended or progressive.
int frameMarker(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    for (size_t at = 2; at + 4 <= b.size() && b[at] == 0xFF;) {
        uint8_t marker = b[at + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            return marker;
        }
        at += 2 + (b[at + 2] << 8 | b[at + 3]);
    }
    return -1;
}

bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

} // namespace

TEST(Pictures, AreThreeComponentBaselineJpegsAndSomeHaveSidesThatAreNotPowersOfTwo) {
    int notPowerOfTwo = 0;
    for (int number = 1; number <= 23; ++number) {
        SCOPED_TRACE(picturePath(number));
        Decoded picture = decode(picturePath(number));
        ASSERT_EQ(picture.error, "");
        EXPECT_EQ(picture.components, 3);
        EXPECT_EQ(picture.warnings, 0);
        EXPECT_EQ(frameMarker(picturePath(number)), 0xC0);
        EXPECT_GE(std::min(picture.width, picture.height), 64);
        EXPECT_LE(std::max(picture.width, picture.height), 1024);
        if (!powerOfTwo(picture.width) || !powerOfTwo(picture.height)) {
            ++notPowerOfTwo;
        }
    }
    EXPECT_GE(notPowerOfTwo, 2);
}

// Additive blending adds a picture's every pixel to the screen: a picture bright all over washes the scene
// out, a grey one adds no colour, an empty one adds nothing. Each picture must be mostly dark (median
// luminance), have bright structures (the brightest thousandth), cover some of its area with light, and be
// coloured where it is lit (mean spread between the strongest and weakest channel).
TEST(Pictures, AreDarkAtHeartWithBrightColouredStructuresAndAllDifferent) {
    std::set<std::vector<uint8_t>> distinct;
    for (int number = 1; number <= 23; ++number) {
        SCOPED_TRACE(picturePath(number));
        Decoded picture = decode(picturePath(number));
        ASSERT_EQ(picture.error, "");
        ASSERT_EQ(picture.components, 3);
        std::vector<float> luminance;
        double litChroma = 0.0;
        size_t lit = 0;
        for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
            float r = picture.rgb[i] / 255.0f, g = picture.rgb[i + 1] / 255.0f,
                  b = picture.rgb[i + 2] / 255.0f;
            float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
            luminance.push_back(y);
            if (y >= 0.15f) {
                ++lit;
                litChroma += std::max({r, g, b}) - std::min({r, g, b});
            }
        }
        std::sort(luminance.begin(), luminance.end());
        EXPECT_LE(luminance[luminance.size() / 2], 0.2f) << "too bright overall";
        EXPECT_GE(luminance[luminance.size() * 999 / 1000], 0.6f) << "no bright structure";
        EXPECT_GE(static_cast<double>(lit) / luminance.size(), 0.03) << "almost nothing lit";
        EXPECT_GE(litChroma / std::max<size_t>(lit, 1), 0.1) << "grey where lit";
        distinct.insert(std::move(picture.rgb));
    }
    EXPECT_EQ(distinct.size(), 23u);
}

// The disc column blends its overlay, picture 2 or 3, in at texture coordinate (0, 0) towards black: GL reads
// the four corner pixels there and every disc keeps one minus their colour. So both pictures are dark all
// through the JPEG's 8 × 8 block at each corner, the pixels the corner pixel is coded with: no channel above
// 32, which keeps at least 87 % of every disc.
TEST(Pictures, TheDiscColumnsOverlaysAreDarkInTheirCornerBlocks) {
    for (int number : {2, 3}) {
        SCOPED_TRACE(picturePath(number));
        Decoded picture = decode(picturePath(number));
        ASSERT_EQ(picture.error, "");
        ASSERT_EQ(picture.components, 3);
        ASSERT_GE(std::min(picture.width, picture.height), 16);
        int brightest = 0;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                for (int cornerY : {y, picture.height - 1 - y}) {
                    for (int cornerX : {x, picture.width - 1 - x}) {
                        const size_t at = 3 * (static_cast<size_t>(cornerY) * picture.width + cornerX);
                        brightest = std::max({brightest, int(picture.rgb[at]), int(picture.rgb[at + 1]),
                                              int(picture.rgb[at + 2])});
                    }
                }
            }
        }
        EXPECT_LE(brightest, 32);
    }
}
