// Pictures.h — the 23 Pelagor pictures: one painter each, grouped by family in their own files, and the
// table that gives every picture its number, size, painter and, where a scene samples the picture at one
// fixed coordinate, the colour it finds there. Each painter fills the image it is handed from a fixed seed of
// its own, so a picture never changes unless its painter or its table entry does.
#pragma once

#include "Paint.h"

#include <optional>

struct Picture {
    int width, height;
    void (*paint)(Image &image);
    // Painted over the corners after the painter, for the pictures a scene samples at texture coordinate
    // (0, 0); why, and how large the patch is, is told beside the table.
    std::optional<Rgb> corner = std::nullopt;
};

// Pelagor1.jpg … Pelagor23.jpg, in order.
extern const Picture pictures[23];

// Fills image with the picture: its painter, then its corner patch if it has one.
void paintPicture(const Picture &picture, Image &image);

// Plasma.cpp
void paintPlasmaBands(Image &image);
void paintOilFilm(Image &image);
// Clouds.cpp
void paintNebula(Image &image);
void paintAurora(Image &image);
// Marble.cpp
void paintMarble(Image &image);
void paintLiquidSwirl(Image &image);
// Flames.cpp
void paintFlames(Image &image);
// Cells.cpp
void paintCaustics(Image &image);
void paintStainedGlass(Image &image);
void paintLavaCracks(Image &image);
// Rings.cpp
void paintHaloRings(Image &image);
void paintMandala(Image &image);
void paintMoire(Image &image);
void paintSunburst(Image &image);
void paintRipples(Image &image);
// Space.cpp
void paintStarField(Image &image);
void paintBokeh(Image &image);
void paintGalaxy(Image &image);
// Metal.cpp
void paintTemperedMetal(Image &image);
void paintChrome(Image &image);
// Electric.cpp
void paintLightning(Image &image);
void paintPlasmaGlobe(Image &image);
// Fractal.cpp
void paintJulia(Image &image);
