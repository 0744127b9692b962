// Pictures.cpp — the one list of the Pelagor pictures, in file order. Mostly 512 and 256 pixels square;
// three have sides that are not powers of two, as pictures from elsewhere would.
#include "pictures/Pictures.h"

const Picture pictures[23] = {
    {256, 256, paintPlasmaBands},   // 1  glowing contour bands of a rainbow plasma
    {512, 512, paintNebula},        // 2  gas clouds, dust lanes and young stars
    {512, 512, paintMarble},        // 3  black marble with gold and turquoise veins
    {256, 256, paintFlames},        // 4  tongues of fire rising from the bottom edge
    {512, 512, paintCaustics},      // 5  light rippling over the floor of a deep pool
    {512, 512, paintStainedGlass},  // 6  jewel-coloured panes in black lead
    {256, 256, paintHaloRings},     // 7  concentric rings of coloured light
    {512, 512, paintStarField},     // 8  stars of every colour before a faint galactic band
    {512, 512, paintLiquidSwirl},   // 9  ribbons of ink folding into each other
    {256, 256, paintTemperedMetal}, // 10 heat-tinted, brushed titanium
    {300, 200, paintAurora},        // 11 curtains of northern lights over a dark horizon
    {256, 256, paintLightning},     // 12 branching lightning in violet cloud
    {512, 512, paintMandala},       // 13 a twelvefold mandala of petals and rings
    {256, 256, paintChrome},        // 14 liquid chrome reflecting sky and ground, for sphere mapping
    {384, 240, paintLavaCracks},    // 15 glowing cracks between cooling lava plates
    {256, 256, paintMoire},         // 16 interference of two ring patterns
    {512, 512, paintSunburst},      // 17 rays of coloured light from a white-hot core
    {256, 256, paintOilFilm},       // 18 rainbow film of oil on black water
    {256, 256, paintBokeh},         // 19 out-of-focus lights
    {512, 512, paintJulia},         // 20 the filigree edge of a Julia set
    {512, 512, paintRipples},       // 21 rings of waves from falling drops, lit from above
    {512, 512, paintGalaxy},        // 22 a spiral galaxy, face on
    {320, 240, paintPlasmaGlobe},   // 23 light filaments inside a plasma globe
};
