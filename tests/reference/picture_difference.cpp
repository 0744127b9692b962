// picture_difference.cpp — whole numbers throughout, so that the verdict never depends on rounding.
#include "picture_difference.h"

#include <algorithm>
#include <cstdlib>

// Reduces each pixel pair to its largest channel step, which feeds the count, the maximum and the
// drawn difference; the count alone decides the match.
PictureDifference comparePictures(const std::vector<uint8_t> &expected, const std::vector<uint8_t> &actual) {
    PictureDifference difference;
    // Bytes past the shorter picture's last whole pixel are ignored, not counted as changed, so
    // callers must compare sizes themselves.
    const size_t size = std::min(expected.size(), actual.size()) / 3 * 3;
    difference.picture.assign(size, 0);
    for (size_t pixel = 0; pixel < size; pixel += 3) {
        int step = 0;
        for (size_t c = 0; c < 3; ++c)
            step = std::max(step, std::abs(int(expected[pixel + c]) - int(actual[pixel + c])));
        difference.largestStep = std::max(difference.largestStep, step);
        uint8_t *out = &difference.picture[pixel];
        if (step > pixelTolerance) {
            ++difference.changedPixels;
            out[0] = 255;
        } else {
            // At a tolerance of 16 the brightest grey is 64.
            out[0] = out[1] = out[2] = uint8_t(std::min(255, 4 * step));
        }
    }
    return difference;
}

// Multiplying out avoids a truncating division: of 19,200 pixels, 96 changed pass (96,000 on both
// sides), 97 fail.
bool picturesMatch(const PictureDifference &difference, long pixels) {
    return difference.changedPixels * 1000 <= pixels * changedPerThousand;
}
