// ModelShellScene.cpp — the head model, seen from a camera 100 units down the negative z axis, tumbling by
// the pulse's spin and drawn as ten nested shells: pass j is scaled by (1 + 0.005 j L) on top of the passes
// before it, so in silence the ten coincide and loud music blows them far apart. Depth testing is off and
// blending on, so the shells shine through each other.
//
// Relies on: the director's clear and identity model-view matrix, the blend function the scenes before it
// leave (GL_SRC_ALPHA, GL_ONE from the display set-up unless a scene changed it), and GL's default object
// and eye planes, which no scene of the ring changes (s follows x, t follows y). Sets for itself: lighting
// and fog reset and both coordinate arrays on (in start), GL_LIGHT0, lighting and colour material switched
// on (in start) and lighting and GL_LIGHT0 off again (in draw); both texture units, the depth test off and
// blending on, object by object. The untextured objects' sphere map reads the model's normals through the
// shells' scales; so that it is the same however the scene is reached, draw takes normalisation from the
// one shared place (InheritedLighting.h), as ring order leaves it.
// Leaves for later scenes: colour material on (so the colours it sends also set the material's ambient and
// diffuse), lighting off, the depth test off, blending on, GL_TEXTURE_2D and generation on both units in
// the last object's modes, unit 1 active and client-active, both coordinate arrays on, normalisation on,
// the model-view matrix turned by every object's rotations, and the current normal, colour and coordinates
// of the last corner drawn. The pulse's spin carries over between visits, so the head tumbles on from where
// it stopped.
//
// The objects' rotations are not enclosed in a push and pop: each object turns on top of the objects
// before it, so the model's eyes turn twice and three times as far as its head and wander off it; that is
// how the scene was made, and it is kept. The counts are the loader's (Model3ds.h): every face corner
// indexes the object's vertices and normals, and its texture coordinates when it has any. An empty model
// (its file missing or damaged) draws nothing after the camera, while start and update run as always.
// Constants are the single-precision values the scene was tuned with; the arithmetic on them is done in
// double precision and the results handed to GL in single.
#include "scenes/ModelShellScene.h"

#include "render/GeneratedTextureUnit.h"
#include "render/InheritedLighting.h"
#include "render/rand15.h"
#include "resources/Model3ds.h"
#include "resources/TextureLibrary.h"

#include <iterator>

namespace {

// Library textures of units 0 and 1, by mode.
struct TexturePair {
    int base, overlay;
};
constexpr TexturePair texturePairs[] = {{9, 1}, {3, 1}, {4, 2}, {1, 9}, {2, 9}, {3, 9}, {8, 9}, {6, 8}};
static_assert(std::size(texturePairs) == 8);
constexpr int mappingChoices = 17;

} // namespace

ModelShellScene::ModelShellScene(double duration, ScriptTextureSet *, SphereMeshSet *, Model3ds *model, float,
                                 float)
    : Scene(duration), model(model) {}

bool ModelShellScene::start(TextureLibrary *library) {
    resetSceneGL(multitexture, true);
    pulse.restartPulse();
    // Switched on for the scenes after it; draw switches lighting off again before it draws.
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);

    mode = rand15() % int(std::size(texturePairs));
    mapping = rand15() % mappingChoices;
    baseTexture = library->texture(texturePairs[mode].base);
    overlayTexture = library->texture(texturePairs[mode].overlay);
    return true;
}

void ModelShellScene::update(float level, winampVisModule *, float gain) {
    pulse.stepPulse(level, gain, ScenePulse::Variant::B);
}

void ModelShellScene::draw(winampVisModule *) {
    // 1.
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);

    // 2. 100 units down the negative z axis, looking at the origin.
    gluLookAt(0, 1.5, -100, 0, 0.5, 0, 0, 1, 0);

    // 3.
    if (model == nullptr || model->objectCount == 0 || model->objects.empty())
        return;
    inheritNormalisation(); // see the file note
    const double S = pulse.spin;
    for (const Object3ds &object : model->objects) {
        if (object.hasTexture)
            setTexturedUnits();
        else
            setUntexturedUnits();
        // On top of the objects before: no push and pop (see the file note).
        glRotatef(float(S * double(0.33333334f)), 0.0f, 0.0f, 1.0f);
        glRotatef(float(S * double(0.5f) + 1), 0.0f, 1.0f, 0.0f);
        glRotatef(float(S + 3), 1.0f, 0.0f, 0.0f);
        drawShells(object);
    }
}

void ModelShellScene::setTexturedUnits() {
    glEnable(GL_TEXTURE_2D);
    glColor3ub(255, 255, 255);

    // Both units lay their picture flat on the model's x and y; unit 1 blends its picture into unit 0's.
    setGeneratedUnit(multitexture, GL_TEXTURE0_ARB, baseTexture, GL_OBJECT_LINEAR, GL_DECAL);

    setGeneratedUnit(multitexture, GL_TEXTURE1_ARB, overlayTexture, GL_OBJECT_LINEAR, GL_BLEND);
}

void ModelShellScene::setUntexturedUnits() {
    const GLint generation = mapping > 8 ? GL_EYE_LINEAR : GL_SPHERE_MAP;

    setGeneratedUnit(multitexture, GL_TEXTURE0_ARB, baseTexture, generation, GL_DECAL);

    setGeneratedUnit(multitexture, GL_TEXTURE1_ARB, overlayTexture, generation, GL_MODULATE);

    glEnable(GL_TEXTURE_2D);
    glColor4ub(255, 255, 255, 120);
}

void ModelShellScene::drawShells(const Object3ds &object) {
    const double L = pulse.loudness;
    // Each pass's scale multiplies the passes' before it.
    glPushMatrix();
    for (int j = 0; j < passCount; ++j) {
        const float f = float(j * L * double(0.005f) + 1);
        glScalef(f, f, f);
        drawObject(object);
    }
    glPopMatrix();
}

void ModelShellScene::drawObject(const Object3ds &object) {
    // A textured object sends its own coordinates, when it has any, though generation replaces them; an
    // untextured one of a model with materials is yellow corner by corner, in place of the translucent white.
    const bool ownCoordinates = object.hasTexture && !object.texCoords.empty();
    const bool yellow = !object.hasTexture && !model->materials.empty() && object.materialId >= 0;
    glBegin(GL_TRIANGLES);
    for (const Face3ds &face : object.faces) {
        for (int v : face.vertexIndex) {
            const Vec3 &normal = object.normals[size_t(v)];
            glNormal3f(normal.x, normal.y, normal.z);
            if (ownCoordinates) {
                const TexCoord3ds &coordinate = object.texCoords[size_t(v)];
                glTexCoord2f(coordinate.u, coordinate.v);
            }
            if (yellow)
                glColor3ub(255, 255, 0);
            const Vec3 &position = object.vertices[size_t(v)];
            glVertex3f(position.x, position.y, position.z);
        }
    }
    glEnd();
}
