// MessageScene.cpp — a line of light-blue text on black, drawn five times: twice 6 units out, twice 3 units
// out and once in the viewer's own plane, with additive blending, so that the two copies at each of the first
// two depths add up. The text starts 2 units right of the centre line and moves left at 0.7 units a second of
// the scene clock; its alpha rises from 0 to 0.1 at ten seconds and falls back to 0 at twenty, after which it
// goes negative, which GL clamps, so the text stays invisible for the rest of the run. Loudness pushes every
// copy back by a tenth of a unit per step; in silence the copy in the viewer's plane lies outside the view
// volume and only the four deeper copies show.
// Relies on: the director's identity model-view matrix. Sets for itself: lighting, fog and colour material
// off and both units' texture-coordinate arrays off (the common reset in start); at draw, additive blending,
// unit 0 textured by the font's atlas with its coordinates from the quads, unit 1 off, the depth test and
// depth writes off. Leaves for later scenes: blending and the depth test off, depth writes on, unit 0 active
// with the atlas bound and texturing on, unit 1 off in decal mode, sphere mapping chosen but not enabled on
// both units, the client-active unit 1 with its texture-coordinate array off, and the current colour light
// blue at the frame's alpha. The text is drawn between glBegin and glEnd, from no array, so the normal array
// an earlier scene left does not matter. The message goes to the font as an argument of "%s", never as its
// format, so that a '%' in a line could never make print read arguments that are not there. lineIndex and the
// pulse's direction, spin and swing carry over between visits; start moves to the next line and restarts the
// scene clock.
#include "scenes/MessageScene.h"

#include "render/gl.h"

#include <iterator>

namespace {

// By lineIndex. Kept exactly as written, spelling included: the lines are part of the show. Lines 5 and 7
// are our own: one names the program, the other the maker of the pictures that line 6 thanks.
constexpr const char *messages[] = {
    "The Rythm is taking you to another Dimension",
    "Liquify your Mind with the light Power",
    "::The Blue ::/:: the Red ::",
    "Liquifying rythems",
    "Musicflow <.........>  Mindflow",
    "Tannix :: music made visible",
    "Thx to all the Artist with their pictures",
    "Pictures :: painted by the Tannix asset generator",
    "Liquifying rythems :: shock your mind",
};
static_assert(std::size(messages) == MessageScene::messageCount);

} // namespace

MessageScene::MessageScene(double duration, float, float) : Scene(duration) {
    font = std::make_unique<BitmapFont>("Arial", 42, true, false);
}

const char *MessageScene::message() const { return messages[lineIndex]; }

bool MessageScene::start(TextureLibrary *) {
    resetSceneGL(multitexture, false);
    pulse.restartPulse(true);
    lineIndex = lineIndex + 1 == messageCount ? 0 : lineIndex + 1;
    return true;
}

void MessageScene::update(float level, winampVisModule *, float gain) {
    pulse.stepPulse(level, gain, ScenePulse::Variant::A);
    pulse.stepClock();
}

void MessageScene::draw(winampVisModule *) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);

    // Unit 0 samples the atlas at the quads' own coordinates.
    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_DEPTH_TEST);

    // Unit 1 takes no part.
    multitexture.activeTexture(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);

    // Unit 0 stays active, so that the font binds its atlas there.
    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glDepthMask(GL_FALSE);

    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -3.0f);

    // The fade: 0 at the start, 0.1 at ten seconds, 0 again at twenty, negative after.
    const double a = pulse.clockTotal * double(0.05f);
    glColor4f(0.5f, 0.7f, 1.0f, float(a * (1.0 - a) * 4.0 * double(0.1f)));

    // Two copies 6 units out, two 3 units out, one in the plane the director's matrix puts the viewer in.
    for (int copy = 0; copy < 2; ++copy) {
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, -3.0f);
        printCopy();
        glPopMatrix();
    }
    for (int copy = 0; copy < 2; ++copy) {
        glPushMatrix();
        printCopy();
        glPopMatrix();
    }
    glPopMatrix();
    glPushMatrix();
    printCopy();
    glPopMatrix();

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// One copy of the line from the current matrix: moved left by the clock and back by the loudness, one font
// pixel to a hundredth of a unit, the line's start pulled left and down so that it is roughly centred.
void MessageScene::printCopy() {
    glTranslatef(float(2.0 - pulse.clockTotal * double(0.7f)), 0.0f, float(pulse.loudness * -double(0.1f)));
    glScalef(0.01f, 0.01f, 0.01f);
    glTranslatef(-65.0f, -35.0f, 0.0f);
    font->print(0.0f, 0.0f, "%s", message());
}
