// Pictures.cpp — the one list of the Pelagor pictures, in file order. Mostly 512 and 256 pixels square;
// three have sides that are not powers of two, as pictures from elsewhere would.
//
// One scene samples pictures at a fixed texel: the disc column sends its discs' coordinates for unit 0 only,
// so its unit 1 reads the overlay, picture 2 or 3, at the unit's current coordinate, (0, 0), which no scene
// changes, and blends towards GL's default environment colour, black: every disc is multiplied by one minus
// that texel. A constant coordinate has no footprint, so GL magnifies level 0 linearly, and with the
// library's repeat wrap (0, 0) falls between the picture's four corner pixels and reads all four alike; so
// does any whole-number coordinate. A bright corner there (the marble's veins meet at its corners) turned
// every disc black. Both overlays therefore carry a dark patch of a colour of their own over the corners:
// solid within 12 pixels of the corner point, so that the JPEG's 8 × 8 corner block is of one colour, and
// fading out by 24, a small round spot where the tiled picture's corners meet.
#include "pictures/Pictures.h"

namespace {

constexpr float cornerCore = 12.0f;
constexpr float cornerReach = 24.0f;

// The overlays' corners: the nebula's the dark violet of thin gas, without stars; the marble's plain black
// stone, the veins parting around it.
constexpr Rgb nebulaCorner{0.015f, 0.005f, 0.03f};
constexpr Rgb marbleCorner{0.04f, 0.035f, 0.08f};

} // namespace

const Picture pictures[23] = {
    {256, 256, paintPlasmaBands},          // 1  glowing contour bands of a rainbow plasma
    {512, 512, paintNebula, nebulaCorner}, // 2  gas clouds, dust lanes and young stars
    {512, 512, paintMarble, marbleCorner}, // 3  black marble with gold and turquoise veins
    {256, 256, paintFlames},               // 4  tongues of fire rising from the bottom edge
    {512, 512, paintCaustics},             // 5  light rippling over the floor of a deep pool
    {512, 512, paintStainedGlass},         // 6  jewel-coloured panes in black lead
    {256, 256, paintHaloRings},            // 7  concentric rings of coloured light
    {512, 512, paintStarField},            // 8  stars of every colour before a faint galactic band
    {512, 512, paintLiquidSwirl},          // 9  ribbons of ink folding into each other
    {256, 256, paintTemperedMetal},        // 10 heat-tinted, brushed titanium
    {300, 200, paintAurora},               // 11 curtains of northern lights over a dark horizon
    {256, 256, paintLightning},            // 12 branching lightning in violet cloud
    {512, 512, paintMandala},              // 13 a twelvefold mandala of petals and rings
    {256, 256, paintChrome},               // 14 liquid chrome reflecting sky and ground, for sphere mapping
    {384, 240, paintLavaCracks},           // 15 glowing cracks between cooling lava plates
    {256, 256, paintMoire},                // 16 interference of two ring patterns
    {512, 512, paintSunburst},             // 17 rays of coloured light from a white-hot core
    {256, 256, paintOilFilm},              // 18 rainbow film of oil on black water
    {256, 256, paintBokeh},                // 19 out-of-focus lights
    {512, 512, paintJulia},                // 20 the filigree edge of a Julia set
    {512, 512, paintRipples},              // 21 rings of waves from falling drops, lit from above
    {512, 512, paintGalaxy},               // 22 a spiral galaxy, face on
    {320, 240, paintPlasmaGlobe},          // 23 light filaments inside a plasma globe
};

void paintPicture(const Picture &picture, Image &image) {
    picture.paint(image);
    if (picture.corner) {
        image.paintCorners(*picture.corner, cornerCore, cornerReach);
    }
}
