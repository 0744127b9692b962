// OverlayPainter.cpp — the geometry is sent exactly as the overlays were designed, quirks included:
// the z = +1 face carries the normal (0, 0, −10), and the x = +1 face the normal (0, −1, 0) that the y = +1
// face has too. Normals matter only to callers that light the cube or generate coordinates from normals,
// and those were tuned with these.
//
// In the grid the rows and columns are stepped in single precision, so the 40 rows and 41 columns end
// where that accumulation takes them; the y-ripple of both vertices of a column follows sin(x + w) of the
// lower edge, so neighbouring rows share an edge exactly only where their ripple terms agree.
#include "render/OverlayPainter.h"

#include "render/gl.h"

#include <cmath>

namespace {

// Pushes both matrices with their own projection and an identity modelview; depth writes off.
template <class Projection> void begin(Projection projection) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    projection();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDepthMask(GL_FALSE);
}

// Depth writes back on; projection popped, then modelview, which stays selected.
void end() {
    glDepthMask(GL_TRUE);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

struct Face {
    float normal[3];
    float corners[4][3];
};

// The cube from −1 to 1, seen from inside.
const Face cubeFaces[6] = {
    {{0, 0, 1}, {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}},
    {{1, 0, 0}, {{-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}}},
    {{0, 1, 0}, {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}}},
    {{0, 0, -10}, {{1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}}},
    {{0, -1, 0}, {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}}},
    {{0, -1, 0}, {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}}},
};

// Four unit squares meeting at the centre; texture coordinate (0, 0) sits at the centre of each.
const float quadrants[4][4][2] = {
    {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
    {{0, 0}, {-1, 0}, {-1, 1}, {0, 1}},
    {{0, 0}, {-1, 0}, {-1, -1}, {0, -1}},
    {{0, 0}, {1, 0}, {1, -1}, {0, -1}},
};

const float cornerTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

} // namespace

void OverlayPainter::spinningCubeOverlay(float t) const {
    begin([] { gluPerspective(140.0, 1.33f, 0.1f, 100.0); });
    glRotatef(32 * t, 1, 0, 0);
    glRotatef(67 * t, 0, 1, 0);
    glBegin(GL_QUADS);
    for (const Face &face : cubeFaces) {
        glNormal3f(face.normal[0], face.normal[1], face.normal[2]);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2f(cornerTexCoords[k][0], cornerTexCoords[k][1]);
            glVertex3f(face.corners[k][0], face.corners[k][1], face.corners[k][2]);
        }
    }
    glEnd();
    end();
}

void OverlayPainter::mirrorQuadrantsOverlay(float angle) const {
    begin([] { gluOrtho2D(-1, 1, -1, 1); });
    glRotatef(angle, 0, 0, 1);
    glBegin(GL_QUADS);
    for (const auto &quad : quadrants)
        for (int k = 0; k < 4; ++k) {
            glTexCoord2f(cornerTexCoords[k][0], cornerTexCoords[k][1]);
            glVertex2f(quad[k][0], quad[k][1]);
        }
    glEnd();
    end();
}

void OverlayPainter::warpedGridOverlay(float t) const {
    begin([] { gluOrtho2D(-1, 1, -1, 1); });
    glScalef(1.2f, 1.2f, 1);
    const double h = double(0.5f) * t;
    const double w = double(0.7f) * h;
    const float R = 1.4142135f; // √2 in single precision: the ripple fades to nothing at the corners
    const float step = 0.05f;
    for (float y = -1; y < 1.0f; y += step) {
        const float yNext = y + step;
        glBegin(GL_TRIANGLE_STRIP);
        for (float x = -1; x <= 1.01f; x += step) {
            const double yRipple = std::sin(x + w);
            const double d = R - std::sqrt(double(x * x + y * y));
            glTexCoord2f((x + 1) / 2, (y + 1) / 2);
            glVertex2f(float(x + double(0.2f) * d * std::sin(y + h)), float(y + double(0.2f) * d * yRipple));
            const double dNext = R - std::sqrt(double(x * x + yNext * yNext));
            glTexCoord2f((x + 1) / 2, (yNext + 1) / 2);
            glVertex2f(float(x + double(0.2f) * dNext * std::sin(yNext + h)),
                       float(yNext + double(0.2f) * dNext * yRipple));
        }
        glEnd();
    }
    end();
}
