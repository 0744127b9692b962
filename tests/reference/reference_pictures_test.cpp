// Every scene of the ring against its reference pictures (tests/reference/pictures/), and the tolerance rule
// they are compared under. A scene joins by joining the ring; until its pictures are made it fails, naming
// the script that makes them.
//
// The rule (picture_difference.h): a pixel has changed when one of its channels differs by more than 16 of
// 255, and a picture matches while at most 5 pixels in a thousand have changed (96 of the 19,200). Chosen by
// experiment on Debian 12's Mesa llvmpipe. Two runs give the same bytes, and so do llvmpipe with 128-bit
// vectors (LP_NATIVE_VECTOR_WIDTH=128) and with no rasteriser threads (LP_NUM_THREADS=0): on one Mesa the
// rule has nothing to absorb, and it is set for the rounding a neighbouring build may bring, a step or two in
// a channel and a few edge pixels. Mesa's other software rasteriser (GALLIUM_DRIVER=softpipe), a different
// renderer altogether, moves 0 to 3,607 pixels beyond the tolerance per picture: 39 of the 58 pictures
// pass. Things that must fail, and did, counted in the quiet picture (the loud one changes more): the box fan
// moved by two pixels (its orbit shifted a third of a unit): 3,089 pixels; by less than a pixel: 2,068;
// its first unit given its second unit's texture: 4,000; its blend function (GL_SRC_ALPHA, GL_ONE) made
// (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA): 3,549; the disc rosette's discs a fifth less red: 308.
//
// The pictures come from this Debian 12 machine's Mesa llvmpipe, its libjpeg-turbo (the pictures the scenes
// draw with) and its FreeType (the message scene's letters). Another Mesa rasterises edges, mipmaps and
// fog a little differently, and may need new references: scripts/update-reference-pictures makes them, in a
// commit of their own that says why.
//
// On a mismatch the test writes NAME-rendered.png and NAME-difference.png into its working directory (under
// the build folder when CTest runs it) and names both in the failure.
#include "picture_difference.h"
#include "picture_files.h"
#include "reference_frames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Keeps what was rendered, and where it differs, for a person to look at; the failure message naming both.
std::string keepForInspection(const std::string &stem, const std::vector<uint8_t> &rendered,
                              const PictureDifference *difference) {
    const fs::path renderedPath = fs::absolute(stem + "-rendered.png");
    std::string message = writePicture(renderedPath, referenceWidth, referenceHeight, rendered)
                              ? "rendered picture: " + renderedPath.string()
                              : "could not write " + renderedPath.string();
    if (!difference)
        return message;
    const fs::path differencePath = fs::absolute(stem + "-difference.png");
    message += writePicture(differencePath, referenceWidth, referenceHeight, difference->picture)
                   ? "\ndifference picture (red: changed beyond the tolerance): " + differencePath.string()
                   : "\ncould not write " + differencePath.string();
    return message;
}

class ReferencePictures : public ::testing::TestWithParam<int> {};

TEST_P(ReferencePictures, MatchTheSceneAtAQuietAndALoudMoment) {
    const SceneEntry &entry = sceneRing()[size_t(GetParam())];
    for (const ReferenceMoment &moment : referenceMoments) {
        const std::string name = referenceFileName(entry, moment);
        const std::vector<uint8_t> rendered = renderReferencePicture(entry, moment);
        ASSERT_EQ(rendered.size(), size_t(referenceWidth) * referenceHeight * 3) << name << ": no picture";
        const std::string stem = fs::path(name).stem().string();
        const fs::path referencePath = fs::path(TANNIX_REFERENCE_PICTURES) / name;
        int width = 0, height = 0;
        const std::vector<uint8_t> expected = readPicture(referencePath, width, height);
        if (expected.empty()) {
            ADD_FAILURE() << "no reference picture " << referencePath.string()
                          << "; scripts/update-reference-pictures makes it\n"
                          << keepForInspection(stem, rendered, nullptr);
            continue;
        }
        ASSERT_EQ(width, referenceWidth) << referencePath;
        ASSERT_EQ(height, referenceHeight) << referencePath;
        const PictureDifference difference = comparePictures(expected, rendered);
        EXPECT_TRUE(picturesMatch(difference, long(referenceWidth) * referenceHeight))
            << name << ": " << difference.changedPixels << " of " << referenceWidth * referenceHeight
            << " pixels changed by more than " << pixelTolerance << " (at most " << changedPerThousand
            << " in a thousand may), the largest step " << difference.largestStep << "\n"
            << keepForInspection(stem, rendered, &difference);
    }
}

std::string sceneName(const ::testing::TestParamInfo<int> &info) {
    return std::to_string(info.param + 1) + "_" + sceneRing()[size_t(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(Ring, ReferencePictures, ::testing::Range(0, int(sceneRing().size())), sceneName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ReferencePictures);

// Pictures of 40 × 25 = 1,000 pixels, grey 100, with `changed` pixels raised by `step` in one channel.
std::vector<uint8_t> greyWith(int changed, int step, int channel) {
    std::vector<uint8_t> rgb(1000 * 3, 100);
    for (int pixel = 0; pixel < changed; ++pixel)
        rgb[size_t(pixel) * 3 + size_t(channel)] = uint8_t(100 + step);
    return rgb;
}

TEST(ToleranceRule, AbsorbsSmallStepsAndAFewPixelsButNotAnArea) {
    struct Case {
        int changed, step, channel;
        long changedPixels; // beyond the tolerance
        int largestStep;
        bool match;
    } cases[] = {
        {0, 0, 0, 0, 0, true},          // the same bytes
        {1000, 16, 0, 0, 16, true},     // every pixel a step of 16 away: rounding, not a change
        {1000, 17, 2, 1000, 17, false}, // every pixel a step beyond: a colour changed
        {5, 155, 1, 5, 155, true},      // five in a thousand changed completely: a few edge pixels
        {6, 155, 1, 6, 155, false},     // six: the start of an area
        {6, 16, 1, 0, 16, true},        // six, but within the tolerance
    };
    const std::vector<uint8_t> reference = greyWith(0, 0, 0);
    for (const Case &c : cases) {
        const PictureDifference difference =
            comparePictures(reference, greyWith(c.changed, c.step, c.channel));
        EXPECT_EQ(difference.changedPixels, c.changedPixels) << c.changed << " by " << c.step;
        EXPECT_EQ(difference.largestStep, c.largestStep) << c.changed << " by " << c.step;
        EXPECT_EQ(picturesMatch(difference, 1000), c.match) << c.changed << " by " << c.step;
    }
}

TEST(ToleranceRule, TheDifferencePictureShowsChangedPixelsRedAndSmallStepsGrey) {
    const std::vector<uint8_t> expected = {10, 10, 10, 10, 10, 10, 10, 10, 10, 200, 0, 0};
    const std::vector<uint8_t> actual = {10, 10, 10, 13, 10, 10, 10, 10, 40, 0, 0, 0};
    const PictureDifference difference = comparePictures(expected, actual);
    EXPECT_EQ(difference.picture,
              (std::vector<uint8_t>{0, 0, 0, 12, 12, 12, 255, 0, 0, 255, 0, 0})); // same, 3 × 4, 30, 200
    EXPECT_EQ(difference.changedPixels, 2);
    EXPECT_EQ(difference.largestStep, 200);
}

TEST(ToleranceRule, AMismatchLeavesTheRenderedAndDifferencePicturesInTheWorkingDirectory) {
    const fs::path folder =
        fs::temp_directory_path() / ("tannix-reference-test-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    const std::vector<uint8_t> rendered(size_t(referenceWidth) * referenceHeight * 3, 7);
    const PictureDifference difference = comparePictures(rendered, rendered);
    const std::string message = keepForInspection("Some-loud", rendered, &difference);
    fs::current_path(before);

    for (const char *file : {"Some-loud-rendered.png", "Some-loud-difference.png"}) {
        EXPECT_NE(message.find((folder / file).string()), std::string::npos) << message;
        int width = 0, height = 0;
        const std::vector<uint8_t> kept = readPicture(folder / file, width, height);
        EXPECT_EQ(width, referenceWidth) << file;
        EXPECT_EQ(height, referenceHeight) << file;
        EXPECT_EQ(kept,
                  std::string(file).find("rendered") != std::string::npos ? rendered : difference.picture)
            << file;
    }
    fs::remove_all(folder);
}

} // namespace
