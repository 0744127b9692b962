// MetaballLatticeScene.cpp — the metaball lattice: the private metaball scene records its whole frame, state
// changes included, into a display list, and the lattice replays that list 125 times, so the GL state after a
// draw is the one the private scene's drawing leaves.
// Relies on: the director's identity model-view matrix, the blend function the scenes before it leave, and
// the private scene for everything it draws with (lights, material, texture units, client arrays).
// Sets for itself, in start: fog, GL_LIGHT1 and colour material off (the private scene's update switches both
// on again every frame), GL_LIGHT0 and lighting on, and the texture coordinate arrays of both units on (the
// private scene's draw switches them off again: its coordinates come from generation). Its picture depends on
// normalisation, which none of its steps sets: the private surface's normals are not of unit length and the
// lattice scales them by up to 2 × (0.05 L + 1), so start sets it as ring order leaves it
// (InheritedLighting.h).
// Leaves for later scenes: the private surface's lights, which its update places under the identity
// model-view matrix that Render loads before every frame (GL_LIGHT0 at (3, 3, 3) in eye coordinates,
// GL_LIGHT1 at the eye), whatever matrix the lattice's draw ends with; and the state the private scene's draw
// leaves: both lights and colour material on, depth test off, unit 1 active, the vertex, colour and normal
// arrays on the private scene's arrays, the texture-coordinate arrays off.
// Near full loudness the lattice spreads beyond the far plane of the private scene's projection (100) and
// out of the field of view, and the picture goes dark until the music eases; that is the design, kept.
//
// The camera carries over from run to run and, every frame, walks (L + 200) times the eye's distance from the
// target along the line of sight. Left alone its coordinates grow without bound wherever the music is quiet
// (loud music turns the line of sight fast enough for the walk to go round in circles): within an hour of
// silence they pass 10⁹, where a float steps by 64, so the eye-to-target distance of 39.5 rounds to 32, then
// to 0, and the lattice shakes, then vanishes. So after each walk, eye and target are moved back together by
// the whole multiple of 1024 nearest the target, in x and z, the only axes the camera moves in. The picture
// cannot show it: the lattice is placed at the target, so what is seen depends only on the eye's offset from
// the target and the up vector, and any common offset is invisible without the lattice's repetition having
// to hide it. A multiple of a power of two no smaller than the coordinates' float step is subtracted
// exactly, so the offset is kept to the last bit, and the coordinates handed to GL stay within 512 + 40 of
// the origin.
// Constants are the single-precision values the scene was tuned with; the arithmetic on them is done in
// double precision and the results stored in single.
#include "scenes/MetaballLatticeScene.h"

#include "render/InheritedLighting.h"
#include "render/rand15.h"

#include <cmath>
#include <cstdlib>

MetaballLatticeScene::MetaballLatticeScene(double duration, float width, float height)
    : Scene(duration), inner(20.0, 1.0f, width, height, 1) {
    camera.place(0.5f, 0.5f, 40.0f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f);
}

bool MetaballLatticeScene::start(TextureLibrary *library) {
    // 1. Lighting with GL_LIGHT0 alone, colour material off; normalisation as ring order has it here.
    glDisable(GL_FOG);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glDisable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    inheritNormalisation();

    // 2. The private scene: projection, client arrays, its two texture draws.
    inner.start(library);

    // 3. Coordinate arrays on for both client units.
    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    // 4, 5. The pulse's clock, and one draw from the shared sequence that selects nothing.
    pulse.restartPulse();
    mode = rand15() % 10;
    return true;
}

void MetaballLatticeScene::update(float level, winampVisModule *vis, float gain) {
    inner.update(level, vis, gain);
    pulse.stepPulse(level, gain, ScenePulse::Variant::B);
}

void MetaballLatticeScene::draw(winampVisModule *vis) {
    // 1, 2. The camera.
    stepCamera();

    // 3-5. The private scene's frame, recorded and not executed here.
    list = glGenLists(1);
    gluLookAt(camera.position.x, camera.position.y, camera.position.z, camera.view.x, camera.view.y,
              camera.view.z, camera.up.x, camera.up.y, camera.up.z);
    glNewList(list, GL_COMPILE);
    inner.draw(vis);
    glEndList();

    // 6-8. The lattice, at the target.
    drawLattice(pulse.loudness);
}

void MetaballLatticeScene::stepCamera() {
    // 1. Round the target, faster the louder; 2. forward along the line of sight, eye and target together.
    const double L = pulse.loudness;
    const double turn = double(0.0033333334f) * L;
    camera.orbit(camera.view, float(turn * turn), 0.0f, 1.0f, 0.0f);
    camera.moveForward(float(L + 200.0));
    recentreCamera();
}

void MetaballLatticeScene::recentreCamera() {
    const Vec3 &p = camera.position, &v = camera.view;
    // Whole multiples of a power of two: both subtractions are exact, so the eye's offset from the target
    // does not change at all.
    const double backX = std::round(v.x / recentreStep) * recentreStep;
    const double backZ = std::round(v.z / recentreStep) * recentreStep;
    camera.position.x = float(p.x - backX);
    camera.position.z = float(p.z - backZ);
    camera.view.x = float(v.x - backX);
    camera.view.z = float(v.z - backZ);
}

void MetaballLatticeScene::drawLattice(double L) {
    // 6. The lattice's frame at the target.
    glTranslatef(camera.view.x, 0.0f, camera.view.z);
    glPushMatrix();

    // 7. Copies on a 5 × 5 × 5 lattice, c innermost; the inner 3 × 3 × 3 block twice as large, its spacing
    // doubled with it.
    const double f = double(0.05f) * L + 1.0;
    const double g = double(0.016666668f) * L + double(1.2f);
    const double k = double(0.016666668f) * L;
    const double h = k * k;
    for (int a = -2; a <= 2; ++a)
        for (int b = -2; b <= 2; ++b)
            for (int c = -2; c <= 2; ++c) {
                glPushMatrix();
                if (std::abs(a) <= 1 && std::abs(b) <= 1 && std::abs(c) <= 1)
                    glScalef(2.0f, 2.0f, 2.0f);
                glScalef(float(f), float(f), float(f));
                glTranslatef(float(4.0 * g * c), float(4.0 * g * b), float(4.0 * g * a));
                glPushMatrix();
                glTranslatef(float(1.0 - 2.0 * h), float(1.0 - 2.0 * h), float(5.5 - 2.0 * h));
                glCallList(list);
                glPopMatrix();
                glPopMatrix();
            }

    // 8.
    glPopMatrix();
    glDeleteLists(list, 1);
}
