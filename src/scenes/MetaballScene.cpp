// MetaballScene.cpp — the metaball surface: balls moved by the level, their field sampled on the grid, the
// iso-surface polygonised cell by cell into client arrays and drawn as one indexed triangle list.
// update sets the two lights and the colour material every frame, and draw leaves them, unit 0's coordinate
// generation and unit 1's environment for the scenes after it, so both keep the exact order of their GL
// calls, redundant ones included.
//
// Beyond the plain algorithm, three guards:
//  - the per-frame arrays take whole triangles with all their shells or nothing, so a frame that would
//    overflow them draws a surface with cells missing instead of writing past the arrays;
//  - a sample on a ball centre has an infinite field value; it gives neither a division by zero, nor NaN
//    in a normal, nor an inf / inf crossing (rules at sampleField and interpolateEdge);
//  - the draw switches the texture-coordinate arrays off: the coordinates come from generation, and arrays
//    left on by an earlier scene point at data far shorter than this surface.
// Constants are the single-precision values the scene was tuned with; the arithmetic on them is done in
// double precision and the results stored in single.
#include "scenes/MetaballScene.h"

#include "platform/platform.h"
#include "render/InheritedLighting.h"
#include "render/PastelHues.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"
#include "scenes/MarchingCubesTables.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// TextureLibrary indices of textures A (unit 0) and B (unit 1), by pair choice.
constexpr int texturePairs[19][2] = {
    {0, 4},  {1, 0},  {0, 2},  {1, 4},  {2, 2},  {4, 1},  {10, 11}, {11, 13}, {13, 12}, {12, 4},
    {7, 14}, {3, 15}, {2, 16}, {4, 17}, {2, 18}, {4, 19}, {20, 17}, {21, 15}, {1, 22},
};

constexpr double infinity = std::numeric_limits<double>::infinity();

// One component of a sample's normal: the fall of the field across the sample. A neighbour on a ball centre
// has an infinite value, and the difference would be infinite, or NaN beside two of them; such a component
// is 0, so the normals handed to the GL stay finite (the lighting of those few vertices goes flat).
float fall(float before, float after) {
    if (!std::isfinite(before) || !std::isfinite(after))
        return 0.0f;
    return before - after;
}

} // namespace

MetaballScene::MetaballScene(double duration, float shellCount, float width, float height, int variant)
    : Scene(duration), startTick(platform::tickCount()), shellCount(shellCount), width(width), height(height),
      variant(variant) {
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            for (int k = 0; k < N; ++k) {
                GridPoint &g = grid[i][j][k];
                g.x = float(2.0 * i / N - 1.0);
                g.y = float(2.0 * j / N - 1.0);
                g.z = float(1.0 - 2.0 * k / N);
            }
    for (int i = 0; i < N - 1; ++i)
        for (int j = 0; j < N - 1; ++j)
            for (int k = 0; k < N - 1; ++k)
                cells[i][j][k] = Cell{{
                    &grid[i][j][k],
                    &grid[i + 1][j][k],
                    &grid[i + 1][j][k + 1],
                    &grid[i][j][k + 1],
                    &grid[i][j + 1][k],
                    &grid[i + 1][j + 1][k],
                    &grid[i + 1][j + 1][k + 1],
                    &grid[i][j + 1][k + 1],
                }};
}

bool MetaballScene::start(TextureLibrary *library) {
    // 1, 2. Viewport and projection.
    glViewport(0, 0, int(width), int(height));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, double(width) / height, double(0.1f), 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // 3. Client arrays.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glDisable(GL_FOG);

    // 4, 5. Textures: two draws, pair first.
    pairChoice = rand15() % 19;
    unit1ModeChoice = rand15() % 55;
    textureA = library->texture(texturePairs[pairChoice][0]);
    textureB = library->texture(texturePairs[pairChoice][1]);

    // 6. The clock of the ball paths and of unit 1's sphere-map phase.
    startTick = platform::tickCount();
    return true;
}

void MetaballScene::update(float level, winampVisModule *, float gain) {
    // 1, 2. Clock and loudness.
    const uint32_t now = platform::tickCount();
    secondsSinceStart = (now - startTick) / 1000u;
    L = float(double(level) * gain * 0.5f);
    millisecondsSinceStart = platform::tickCount() - startTick;
    const double l = L;

    // 3. Spin: 0.3 degrees an update plus or minus the level term; the wobble flips the direction.
    const double a = 0.033333335f * l;
    rotationAngle = float(rotationAngle + spinDirection * (a * a) + 0.3f);
    wobble = float(wobble + 0.01f * double(spinDirection));
    if (wobble > 0.09375f * l)
        spinDirection = -1;
    if (wobble < -0.09375f * l)
        spinDirection = 1;

    // 4. Level range.
    levelRange.take(L);

    // 5. Lights and material, in eye coordinates (Render runs the update under the identity model-view
    // matrix). The values live in InheritedLighting, where the scenes after the metaball lattice take them.
    setMetaballLights();
    setMetaballMaterial();
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);

    // 6. Empty arrays.
    indexCount = 0;
    positionCount = 0;
    colourCount = 0;

    // 7. Ball motion; 8, 9. field and normals.
    moveBalls();
    sampleField();
}

void MetaballScene::moveBalls() {
    const double l = L;
    const double T = float(millisecondsSinceStart);
    const double a = 0.033333335f * l;
    const double A = a * a;
    const double b = 0.025f * l;
    const double B = b * b;
    const double C1 = 0.15f * A * std::cos(0.0016666667f * T);
    const double S1 = std::sin(0.0016666667f * T);
    const double c2 = std::cos(0.0014285714f * T);
    const double S2 = std::sin(0.0025f * T);
    const double c3 = std::cos(0.0025f * T);
    const double S3 = std::sin(0.002f * T);
    const double R = 0.3f * S1 - C1;
    const double V = 0.008333334f * C1 * l;
    const double fast = 0.0125f * l;
    const double wide = 0.05f * l;

    balls[0].x = float((C1 - 0.3f * c2) * A + 0.3f);
    balls[0].y = float(R * B);
    balls[0].z = 0.4f;

    balls[1].x = float((0.4f * S2 + C1) * B);
    balls[1].y = float(fast * fast + 0.3f);

    balls[2].x = float((-0.4f * c3 - 0.0016666667f * S1 * l) * A);
    balls[2].y = float((0.4f * S3 - 0.0016666667f * S2 * l) * A);
    balls[2].z = float(R * A);

    balls[3].x = float((-0.004166667f * c2 * l - C1) * A);
    balls[3].y = float(wide * wide * R);

    balls[4].x = float((0.5f * c3 - C1) * B);
    balls[4].y = float((0.3f * std::sin(0.00125f * T) - V) * A);
    balls[4].z = float((0.3f * S1 - V) * A);

    balls[5].x = float((-0.1f * c3 - 0.006666667f * S1 * l) * A);
    balls[5].y = float((0.4f * std::sin(0.0033333334f * T) - C1) * B);
    balls[5].z = float((0.1f * S3 - 0.010000001f * S2 * l) * B);
}

void MetaballScene::sampleField() {
    // 8. Field: the sum of radius² / squared distance. A sample on a ball centre is infinitely deep inside
    // that ball; it gets +infinity without the division by zero, which a host with floating-point
    // exceptions unmasked would trap on.
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            for (int k = 0; k < N; ++k) {
                GridPoint &g = grid[i][j][k];
                double sum = 0.0;
                for (const Ball &ball : balls) {
                    const double dx = double(g.x) - ball.x;
                    const double dy = double(g.y) - ball.y;
                    const double dz = double(g.z) - ball.z;
                    const double d2 = dx * dx + dy * dy + dz * dz;
                    sum += d2 > 0.0 ? double(ball.radius) * ball.radius / d2 : infinity;
                }
                g.value = float(sum);
            }

    // 9. Normals of the inner samples; the border keeps (0, 0, 0).
    for (int i = 1; i < N - 1; ++i)
        for (int j = 1; j < N - 1; ++j)
            for (int k = 1; k < N - 1; ++k) {
                GridPoint &g = grid[i][j][k];
                g.nx = fall(grid[i - 1][j][k].value, grid[i + 1][j][k].value);
                g.ny = fall(grid[i][j - 1][k].value, grid[i][j + 1][k].value);
                g.nz = fall(grid[i][j][k - 1].value, grid[i][j][k + 1].value);
            }
}

void MetaballScene::draw(winampVisModule *) {
    // 1-4. Blending on, with the function the scene before leaves (the cube stack's GL_SRC_ALPHA, GL_ONE in
    // ring order); placement, swelling and tumbling.
    glEnable(GL_BLEND);
    const double l = L;
    const double approach = 0.05f * l;
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, float(approach * approach - 5.5f));
    const double a = 0.033333335f * l;
    const double swell = a * a;
    glPushMatrix();
    glScalef(float(2.0 * swell + 1.0), float(2.0 * swell + 1.0), float(0.5f * swell + 1.0));
    glPushMatrix();
    glRotatef(float(4.0 * rotationAngle), 0.0f, 0.0f, 1.0f);
    glRotatef(float(2.0 * rotationAngle), 0.0f, 1.0f, 0.0f);
    glRotatef(float(3.0 * rotationAngle), 1.0f, 0.0f, 0.0f);

    // 5, 6. The surface.
    glEnable(GL_TEXTURE_2D);
    polygoniseSurface();

    // 7. Texture units: unit 0 object-linear and modulated; unit 1 sphere-mapped and decalled while no more
    // than ten whole seconds have passed, then object-linear, blended or decalled by the mode choice.
    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, textureA);
    glEnable(GL_LIGHTING);
    multitexture.activeTexture(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    const bool firstSeconds = secondsSinceStart <= 10;
    const GLint generation = firstSeconds ? GL_SPHERE_MAP : GL_OBJECT_LINEAR;
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, generation);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, generation);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    const bool blendUnit1 = !firstSeconds && unit1ModeChoice < 8 && variant != 1;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, blendUnit1 ? GL_BLEND : GL_DECAL);
    glBindTexture(GL_TEXTURE_2D, textureB);

    // 8. One indexed triangle list. No coordinate arrays: generation makes them.
    for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
        multitexture.clientActiveTexture(unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glColorPointer(4, GL_FLOAT, 0, colours);
    glNormalPointer(GL_FLOAT, 0, normals);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, indices);

    // 9. The three matrices.
    glPopMatrix();
    glPopMatrix();
    glPopMatrix();

    // 10. The state later scenes light and texture with.
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}

void MetaballScene::polygoniseSurface() {
    // Most cells lie wholly inside or outside and add nothing. Which samples are below the iso level is
    // noted first, packed tight, so that those cells are passed over without reading their corner records
    // or the grid again; polygoniseCell sees exactly the cells that add triangles, in the same order.
    const int n = N;
    uint8_t *mark = below;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                *mark++ = grid[i][j][k].value < isoLevel;
    const int di = n * n, dj = n;
    for (int i = 0; i < n - 1; ++i)
        for (int j = 0; j < n - 1; ++j)
            for (int k = 0; k < n - 1; ++k) {
                const uint8_t *c = &below[i * di + j * dj + k];
                const int corners =
                    c[0] + c[di] + c[di + 1] + c[1] + c[dj] + c[di + dj] + c[di + dj + 1] + c[dj + 1];
                if (corners != 0 && corners != 8)
                    polygoniseCell(cells[i][j][k]);
            }
}

void MetaballScene::polygoniseCell(const Cell &cell) {
    // 2. Case: bit c for each corner below the iso level (an infinite value is not below).
    int cubeIndex = 0;
    for (int c = 0; c < 8; ++c)
        if (cell.corners[c]->value < isoLevel)
            cubeIndex |= 1 << c;

    // 3. Nothing to add for a cell wholly inside or outside.
    const unsigned cut = marchingCubes::edgeTable[cubeIndex];
    if (cut == 0)
        return;

    // 1. Colour by the level's band in the range update left (the same for every cell of the frame, so it
    // is looked up only for the cells that add triangles).
    const Rgb &hue = PastelHues[levelRange.band(L)];
    const float rgba[4] = {hue.r, hue.g, hue.b, shellAlpha};

    // 4. The crossings.
    for (int e = 0; e < 12; ++e)
        if (cut & (1u << e))
            interpolateEdge(*cell.corners[marchingCubes::edgeCorners[e][0]],
                            *cell.corners[marchingCubes::edgeCorners[e][1]], e);

    // 5.
    glDepthFunc(GL_LESS);

    // 6. Each triangle once per shell h = 0, 1, ... while h < shellCount, shell h scaled about the origin by
    // 1 + s h. A triangle goes into the arrays with all its shells or not at all: once the next one would
    // not fit, the frame's remaining triangles are dropped, and what is drawn is always whole shells of
    // whole triangles. (More shells than the arrays hold could never fit; the count is capped there.)
    const int shells = shellCount > 0.0f ? int(std::ceil(std::min(shellCount, float(arraySize)))) : 0;
    const double s = (0.05f * double(L) + 3.0) * 0.014285714f + 0.3f;
    const int8_t *row = marchingCubes::triangleTable[cubeIndex];
    for (int t = 0; row[t] != -1; t += 3) {
        const bool fits = colourCount + 3 * 4 * shells <= arraySize &&
                          positionCount + 3 * 3 * shells <= arraySize && indexCount + 3 * shells <= arraySize;
        for (int h = 0; h < shells; ++h) {
            glEnable(GL_BLEND);
            glDisable(GL_DEPTH_TEST);
            if (!fits)
                continue;
            const double growth = s * h;
            for (int v = 0; v < 3; ++v)
                appendVertex(edgePoints[row[t + v]], growth, rgba);
        }
    }
}

void MetaballScene::appendVertex(const EdgePoint &point, double growth, const float rgba[4]) {
    const GLuint vertex = GLuint(positionCount / 3);
    for (int a = 0; a < 3; ++a) {
        positions[positionCount + a] = float(point.position[a] + growth * point.position[a]);
        normals[positionCount + a] = point.normal[a];
    }
    positionCount += 3;
    for (int c = 0; c < 4; ++c)
        colours[colourCount++] = rgba[c];
    indices[indexCount++] = vertex;
}

void MetaballScene::interpolateEdge(const GridPoint &p, const GridPoint &q, int edge) {
    EdgePoint &out = edgePoints[edge];
    // 1. A corner on the iso level, or two equal values: that corner. A corner on a ball centre (infinite
    // value): the other one, where the crossing tends as the value grows without bound; the interpolation
    // below gives exactly that for an infinite q, and inf / inf for an infinite p.
    const GridPoint *at = nullptr;
    if (std::fabs(p.value) == isoLevel)
        at = &p;
    else if (std::fabs(q.value) == isoLevel)
        at = &q;
    else if (p.value == q.value)
        at = &p;
    else if (std::isinf(p.value))
        at = &q;
    else if (std::isinf(q.value))
        at = &p;
    if (at) {
        out = EdgePoint{{at->x, at->y, at->z}, {at->nx, at->ny, at->nz}};
        return;
    }

    // 2. Linear interpolation of position and normal.
    const double mu = (double(isoLevel) - p.value) / (double(q.value) - p.value);
    out.position[0] = float(p.x + mu * (double(q.x) - p.x));
    out.position[1] = float(p.y + mu * (double(q.y) - p.y));
    out.position[2] = float(p.z + mu * (double(q.z) - p.z));
    out.normal[0] = float(p.nx + mu * (double(q.nx) - p.nx));
    out.normal[1] = float(p.ny + mu * (double(q.ny) - p.ny));
    out.normal[2] = float(p.nz + mu * (double(q.nz) - p.nz));
}
