// picture_difference.h — when a fresh picture still counts as its reference: the tolerance rule of the
// reference test, and a picture of where two pictures differ, for a person to look at when they do.
//
// The rule: a pixel has changed when one of its channels differs by more than pixelTolerance; the pictures
// match while no more than changedPerThousand pixels in a thousand have changed. The tolerance absorbs what a
// different rounding of the same drawing gives (a step or two in a channel along an edge); the share absorbs
// a few such pixels that cross it. A moved object, a lost or wrong texture, a wrong blend or a wrong colour
// changes hundreds of pixels or more and fails. The numbers were chosen by experiment; the test's file note
// says how.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int pixelTolerance = 16;
inline constexpr int changedPerThousand = 5;

struct PictureDifference {
    long changedPixels = 0; // pixels with a channel beyond the tolerance
    int largestStep = 0;    // the largest difference of any channel anywhere
    // RGB: changed pixels red; smaller differences grey, four times as bright as they are; equal pixels
    // black.
    std::vector<uint8_t> picture;
};

// Two RGB pictures of the same size.
PictureDifference comparePictures(const std::vector<uint8_t> &expected, const std::vector<uint8_t> &actual);

// The rule, for pictures of `pixels` pixels.
bool picturesMatch(const PictureDifference &difference, long pixels);
