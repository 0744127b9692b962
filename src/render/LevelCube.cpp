// LevelCube.cpp — the GL calls are made in a fixed order and none is skipped as redundant: the scenes after
// the cube's owner draw with the light, material, texture-unit and array state it leaves.
// The texture coordinates live in the object rather than on the stack of draw, because both units' coordinate
// arrays stay enabled afterwards and a later draw through them must not read a dead stack frame.
#include "render/LevelCube.h"

#include "render/PastelHues.h"

namespace {

constexpr float faceNormals[6][3] = {
    {0, 0, 0.5f}, {0, 0, -0.5f}, {0, 0.5f, 0}, {0, -0.5f, 0}, {0.5f, 0, 0}, {-0.5f, 0, 0},
};

// The cube's texture mode: starts 0 to 19 of each cycle of 38 blend the sphere-map settings in with array
// coordinates on both units, the rest sphere-map unit 0 and lay unit 1 over it as a decal.
constexpr int blendStarts = 20;
constexpr int cycleStarts = 38;

void setGenerationMode(GLint mode) {
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
}

void setEnvironmentMode(GLint mode) { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode); }

} // namespace

LevelCube::LevelCube() {
    for (int v = 0; v < vertexCount; ++v) {
        for (int axis = 0; axis < 3; ++axis) {
            positions[v][axis] = cubeCorners[v][axis];
            normals[v][axis] = faceNormals[v / 4][axis];
        }
        indices[v] = uint32_t(v);
        // Out of GL's colour range; setLevel replaces it before the owner first draws.
        colours[v][0] = 255.0f;
        colours[v][1] = 255.0f;
        colours[v][2] = 255.0f;
        colours[v][3] = 120.0f;
    }
}

void LevelCube::prepare() {
    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    multitexture.activeTexture(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);

    startCount = (startCount + 1) % cycleStarts;
}

void LevelCube::setLevel(float v) {
    level = v;
    const Rgb &hue = PastelHues[loudnessBand(range, v)];
    for (float *colour : colours) {
        colour[0] = hue.r;
        colour[1] = hue.g;
        colour[2] = hue.b;
        colour[3] = 0.6f;
    }
}

void LevelCube::draw(float texSpan, float texOffset, const GLuint textures[2], float scale, float angle) {
    // Size: the level swells the unit cube by a thirtieth per step before it is scaled.
    const double s = level * double(0.033333335f);
    const float lo = float((-1.0 - s) * scale);
    const float hi = float((1.0 + s) * scale);
    for (int v = 0; v < vertexCount; ++v)
        for (int axis = 0; axis < 3; ++axis)
            positions[v][axis] = cubeCorners[v][axis] < 0 ? lo : hi;

    const float texEnd = float(double(texOffset) + texSpan);
    for (int v = 0; v < vertexCount; ++v)
        for (int axis = 0; axis < 2; ++axis)
            texCoords[v][axis] = textureCorners[v][axis] == 0 ? texOffset : texEnd;

    // Material and light: the cube itself is drawn unlit, but these stay set for later users.
    static constexpr GLfloat materialSpecular[] = {0.0f, 0.0f, 1.0f, 1.0f};
    static constexpr GLfloat lightAmbient[] = {0.3f, 0.9f, 0.0f, 1.0f};
    static constexpr GLfloat lightDiffuse[] = {0.0f, 1.0f, 1.0f, 1.0f};
    static constexpr GLfloat lightSpecular[] = {0.0f, 0.0f, 0.8f, 1.0f};
    static constexpr GLfloat lightPosition[] = {0.0f, 0.0f, 0.0f, 0.0f};
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, materialSpecular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 120.0f);
    glDisable(GL_COLOR_MATERIAL);
    glLightfv(GL_LIGHT0, GL_AMBIENT, lightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, lightSpecular);
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);

    // Texture units by the mode of this run.
    if (startCount < blendStarts) {
        // Both units take the array coordinates; unit 0 blends, unit 1 modulates.
        multitexture.activeTexture(GL_TEXTURE0_ARB);
        setEnvironmentMode(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        setGenerationMode(GL_SPHERE_MAP);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);

        multitexture.activeTexture(GL_TEXTURE1_ARB);
        glBindTexture(GL_TEXTURE_2D, textures[1]);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        setGenerationMode(GL_SPHERE_MAP);
        setEnvironmentMode(GL_MODULATE);
    } else {
        // Unit 0 sphere-mapped, unit 1 a decal from the array coordinates. The decal goes on whichever unit
        // is active: unit 1, as prepare and every earlier draw leave it.
        setEnvironmentMode(GL_DECAL);
        multitexture.activeTexture(GL_TEXTURE0_ARB);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        setGenerationMode(GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        setEnvironmentMode(GL_MODULATE);

        multitexture.activeTexture(GL_TEXTURE1_ARB);
        glBindTexture(GL_TEXTURE_2D, textures[1]);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        setGenerationMode(GL_OBJECT_LINEAR);
    }

    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);

    // Tumble: a third, a seventh and a fifth of the angle about z, y and x, with z offset by 72 degrees.
    glRotatef(float(angle * double(0.33333334f) + 72.0), 0.0f, 0.0f, 1.0f);
    glRotatef(float(angle * double(0.14285715f)), 0.0f, 1.0f, 0.0f);
    glRotatef(float(angle * double(0.2f)), 1.0f, 0.0f, 0.0f);

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glColorPointer(4, GL_FLOAT, 0, colours);
    glNormalPointer(GL_FLOAT, 0, normals);
    glDrawElements(GL_QUADS, vertexCount, GL_UNSIGNED_INT, indices);
}
