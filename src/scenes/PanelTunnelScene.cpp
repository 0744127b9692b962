// PanelTunnelScene.cpp — a tunnel of thirty translucent panels, each turned two degrees more than the one
// behind it. The pictures drift diagonally as fast as the music is loud, and the tint walks the pastel hues
// by where the loudness lies in the range heard so far: hue 1 in silence, hue 0 above anything heard before.
//
// Relies on: the director's identity model-view matrix, lighting off (start's reset), and the blend
// function earlier scenes leave (GL_SRC_ALPHA, GL_ONE unless one changed it), which it deliberately does not
// set. In its first frame the first texture step acts on whichever unit the scene before left active.
// Sets for itself: both texture units by the unit order, the depth test off, blending on. Two things beyond
// the described steps, so that the picture is the same however the scene is reached: unit 0's GL_TEXTURE_2D
// is switched on with unit 0's other settings rather than left as earlier drawing had it; and, since the
// panels have no normals and are unlit, the normal array is switched off and the current normal set to the
// fixed one of InheritedLighting.h, which unit 1's sphere map reads when the unit order generates on it.
// Leaves for later scenes: the vertex, colour and both units' coordinate arrays on and pointing into this
// object, the normal array off, units 0 and 1 textured with unit 1 active (server and client), blending on
// and the depth test off.
// scroll and range carry over between visits, like the pulse's spin; start draws new textures only.
// Constants are the single-precision values the scene was tuned with; the arithmetic on them is done in
// double precision and the results stored in single.
#include "scenes/PanelTunnelScene.h"

#include "render/InheritedLighting.h"
#include "render/PastelHues.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"

#include <cmath>
#include <iterator>

namespace {

// Library textures A and B by mode.
struct TexturePair {
    int first, second;
};
constexpr TexturePair texturePairs[] = {
    {1, 4}, {2, 0}, {0, 2}, {3, 5}, {7, 2}, {4, 1}, {3, 10}, {6, 11}, {12, 6}, {13, 6},
};
static_assert(std::size(texturePairs) == 10);
constexpr int unitOrders = 20;
constexpr int lastSecondOnUnit0 = 10; // unit orders up to here put texture B on unit 0

constexpr float panelCorners[4][3] = {{-3.5f, -2.5f, 0}, {3.5f, -2.5f, 0}, {3.5f, 2.5f, 0}, {-3.5f, 2.5f, 0}};

} // namespace

PanelTunnelScene::PanelTunnelScene(double duration, int, float, float) : Scene(duration) {
    for (int v = 0; v < 4; ++v) {
        for (int axis = 0; axis < 3; ++axis)
            panelVertices[v][axis] = panelCorners[v][axis];
        panelIndices[v] = uint32_t(v);
    }
}

bool PanelTunnelScene::start(TextureLibrary *library) {
    resetSceneGL(multitexture, true);
    pulse.restartPulse();

    // Two draws, in this order.
    mode = rand15() % int(std::size(texturePairs));
    unitOrder = rand15() % unitOrders;

    firstTexture = library->texture(texturePairs[mode].first);
    secondTexture = library->texture(texturePairs[mode].second);
    return true;
}

void PanelTunnelScene::update(float level, winampVisModule *, float gain) {
    pulse.stepPulse(level, gain, ScenePulse::Variant::B);
    const float L = pulse.loudness;

    // The +1 and −1 cancel: scroll grows by L / 3840 an update. The textures repeat, so only the fraction
    // shows.
    scroll = float(scroll + L * double(0.00026041668f) + 1.0);
    if (scroll > 1.0f)
        scroll = float(scroll - 1.0);

    const int c = loudnessBand(range, L);
    const Rgb &hue = PastelHues[c];
    for (int corner = 0; corner < 4; ++corner) {
        panelColours[corner][0] = hue.r;
        panelColours[corner][1] = hue.g;
        panelColours[corner][2] = hue.b;
        panelColours[corner][3] = float(4 * corner * double(0.039215688f));
    }
}

void PanelTunnelScene::draw(winampVisModule *) {
    // The panel's texture coordinates, shifted diagonally by scroll.
    const float c = scroll;
    const float shifted[4][2] = {{-c, -c}, {1 - c, -c}, {1 - c, 1 - c}, {-c, 1 - c}};
    for (int v = 0; v < 4; ++v) {
        panelTexCoords[v][0] = shifted[v][0];
        panelTexCoords[v][1] = shifted[v][1];
    }

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // No normals of our own and no lighting: no draw may read another scene's normal array, and a sphere
    // map on unit 1 reads the current normal instead, which ring order leaves undefined.
    glDisableClientState(GL_NORMAL_ARRAY);
    setCurrentNormalAlongZ();
    glVertexPointer(3, GL_FLOAT, 0, panelVertices);

    gluLookAt(0, 0, 1, 0, 0, 0, 0, 1, 0);
    glTranslatef(0.0f, 0.0f, -60.0f);

    // The active unit: unit 1 from the second frame on.
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);

    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, panelTexCoords);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, panelTexCoords);

    setTextureUnits();
    drawPanels();
}

void PanelTunnelScene::setTextureUnits() {
    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    if (unitOrder > lastSecondOnUnit0) {
        // Both units show the scrolled pictures: A under B.
        glBindTexture(GL_TEXTURE_2D, firstTexture);
        glEnable(GL_BLEND);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glDisable(GL_DEPTH_TEST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

        multitexture.activeTexture(GL_TEXTURE1_ARB);
        glEnable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, secondTexture);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    } else {
        // B scrolled on unit 0, A sphere-mapped over it on unit 1.
        glBindTexture(GL_TEXTURE_2D, secondTexture);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_BLEND);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_DEPTH_TEST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

        multitexture.activeTexture(GL_TEXTURE1_ARB);
        glEnable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, firstTexture);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
}

void PanelTunnelScene::drawPanels() {
    const double S = pulse.spin;
    const double L = pulse.loudness;
    // The stack's offset turns by one radian every ten whole seconds.
    const double a = double(pulse.seconds / 10u);
    const double stretch = double(0.025f) * L;
    const double spacing = stretch * stretch + double(1.6f);

    for (int i = 0; i < panelCount; ++i) {
        glPushMatrix();
        glRotatef(float(double(0.1f) * S + 2 * i), 0.0f, 0.0f, 1.0f);
        const double rho = i / 30.0;
        glTranslatef(float(rho * std::cos(a)), float(rho * std::sin(a)), float(spacing * i - 15));
        glColorPointer(4, GL_FLOAT, 0, panelColours);
        glTexCoordPointer(2, GL_FLOAT, 0, panelTexCoords);
        glDrawElements(GL_QUADS, 4, GL_UNSIGNED_INT, panelIndices);
        glPopMatrix();
    }
}
