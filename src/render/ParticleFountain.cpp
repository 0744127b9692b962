// ParticleFountain.cpp — the step's constants are the single-precision values the fountain was tuned with;
// sums that involve them are made in double precision and stored in single.
//
// stepAndDraw draws every quad before it steps rather than each inside the step's loop. The GL calls are
// the same, in the same order: a quad is taken from its slot's state before that slot's step, and the step
// of one slot never reads another. This keeps the step free of GL, so it can be tested on its own.
//
// The step divides by slowdown × 1000 without a guard, and slots keep whatever that gives: with slowdown 0
// a position becomes infinite or NaN and stays so until the slot is thrown again. Such a position must not
// reach GL as a vertex, so a quad with a non-finite corner is not drawn that frame; it would draw nothing
// visible anyway.
#include "render/ParticleFountain.h"

#include "plugin/vis.h"
#include "render/PastelHues.h"
#include "render/rand15.h"

#include <algorithm>
#include <cmath>

namespace {

// Static so that the texture-coordinate pointers left on units 0 and 1 stay valid after the frame.
const GLfloat cornerTexCoords[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
const GLuint quadIndices[4] = {0, 1, 2, 3};

// A new throw from the origin: random fade and velocity, salmon colour, the given gravity.
void throwSlot(ParticleFountain::Particle &p, float life, float xg, float yg, float zg) {
    p.active = true;
    p.life = life;
    p.fade = float((rand15() % 100) * double(0.001f) + double(0.003f));
    p.r = 1.0f;
    p.g = 0.5f;
    p.b = 0.5f;
    p.x = p.y = p.z = 0.0f;
    p.xi = float(((rand15() % 50) - 26) * 10);
    p.yi = float(((rand15() % 50) - 25) * 10);
    p.zi = float(((rand15() % 50) - 25) * 10);
    p.xg = xg;
    p.yg = yg;
    p.zg = zg;
}

} // namespace

ParticleFountain::ParticleFountain(float xg, float yg, float zg) {
    for (int i = 0; i < thrownSlots; ++i)
        throwSlot(particles[i], 1.0f, xg, yg, zg);
}

void ParticleFountain::restart(float xg, float yg, float zg) {
    for (int i = 0; i < restartedSlots; ++i)
        throwSlot(particles[i], 5.0f, xg, yg, zg);
    slowdown = 0.0f;
}

void ParticleFountain::stepAndDraw(float level, const winampVisModule *vis, float spin, float baseX,
                                   float baseY, int hue) {
    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, cornerTexCoords);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, cornerTexCoords);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    drawQuads();
    step(level, vis, spin, baseX, baseY, hue);
}

void ParticleFountain::drawQuads() {
    static constexpr float corners[4][2] = {{0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}};
    for (const Particle &p : particles) {
        if (!p.active)
            continue;
        float vertices[12];
        bool finite = true;
        for (int k = 0; k < 4; ++k) {
            vertices[3 * k] = float(double(p.x) + corners[k][0]);
            vertices[3 * k + 1] = float(double(p.y) + corners[k][1]);
            vertices[3 * k + 2] = p.z - 12;
            for (int j = 0; j < 3; ++j)
                finite = finite && std::isfinite(vertices[3 * k + j]);
        }
        if (!finite)
            continue;
        std::copy(vertices, vertices + 12, quadVertices);
        for (int k = 0; k < 4; ++k) {
            quadColours[4 * k] = p.r;
            quadColours[4 * k + 1] = p.g;
            quadColours[4 * k + 2] = p.b;
            quadColours[4 * k + 3] = p.life;
        }
        glVertexPointer(3, GL_FLOAT, 0, quadVertices);
        glColorPointer(4, GL_FLOAT, 0, quadColours);
        glDrawElements(GL_QUADS, 4, GL_UNSIGNED_INT, quadIndices);
    }
}

void ParticleFountain::step(float level, const winampVisModule *vis, float spin, float baseX, float baseY,
                            int hue) {
    if (level < 30) {
        const double a = level * double(0.03125f);
        slowdown = float(slowdown + a * a);
    } else {
        const double a = level * double(0.015625f);
        slowdown = float(slowdown - a * a);
    }

    for (int i = 0; i < slotCount; ++i) {
        Particle &p = particles[i];
        if (!p.active)
            continue;
        p.x += p.xi / (slowdown * 1000);
        p.y += p.yi / (slowdown * 1000);
        p.z += p.zi / (slowdown * 1000);

        // 0 for bytes 0 to 126, 1 up to 253, 2 for 254 and 255.
        const int w = vis->waveformData[1][i] / 127;
        // w / 5 and w / 100 are 0 for every possible w; they stay for what the formula says.
        p.xi += (w / 5) + p.xg;
        p.yi += (w / 100) + p.yg;
        p.zi = float(p.zi + w * p.zg * double(0.1f));
        p.life -= p.fade;

        // Each drift draws its own angle, in radians, 0 to 179.
        p.xg = float(p.xg + std::cos(double(rand15() % 180)) * w * double(0.0016666667f));
        p.yg = float(p.yg - std::cos(double(rand15() % 180)) * double(0.1f) * spin * double(0.016666668f));
        p.zg = float(p.zg - std::cos(double(rand15() % 180)) * w * double(0.007874016f));

        if (p.life < 0) {
            // Thrown again from the origin; the drifted gravity stays.
            p.life = 1.0f;
            p.x = p.y = p.z = 0.0f;
            p.fade = float((rand15() % 100) * double(0.001f) + double(0.003f));
            p.xi = (rand15() % 60) - 32 + baseX;
            p.yi = (rand15() % 60) - 30 + baseY;
            p.zi = float((rand15() % 60) - 30);
            p.r = PastelHues[hue].r;
            p.g = PastelHues[hue].g;
            p.b = PastelHues[hue].b;
        }
    }
}
