// scene_reached.cpp — the plug-in runs on the offscreen display, drawn into a small corner of it; its
// director supplies the resources and the ring. Nothing here reads the scene under test's fields: only its
// pixels are compared.
#include "scene_reached.h"

#include "platform/platform.h"
#include "plugin/display.h"
#include "plugin/module.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "scene/SceneDirector.h"
#include "synthetic_signal.h"

#include <cstring>

namespace {

// Compares pictures of one scene reached by different routes. SetUp fixes the message answer,
// clock and display size; expectSameHoweverReached then finds the scene's ring position, takes a
// reference picture from startedAlone and checks the picture reached gives for each way against
// it. Both routes initialise the plug-in, put the random seed and clock at the same values just
// before the scene starts, and end in sceneFrames, which draws and reads back the pixels. The
// plug-in quits after each picture, so the GL context and the director's resources last for one
// route only.
constexpr int viewWidth = 160, viewHeight = 120;
constexpr uint32_t sceneSeed = 4321;
constexpr uint64_t sceneStartMicroseconds = uint64_t(7200) * 1000000u;
constexpr float sceneLevel = 60.0f;

// What a scene before it might leave: lights elsewhere and of other colours, a grey material of low alpha,
// normalisation off.
void leaveStrayLighting() {
    const GLfloat elsewhere[] = {7, 8, 9, 1};
    const GLfloat red[] = {1, 0, 0, 1};
    const GLfloat dimGrey[] = {0.3f, 0.3f, 0.3f, 0.25f};
    glMatrixMode(GL_MODELVIEW);
    // GL transforms a light position by the current model-view matrix, so the identity makes (7,
    // 8, 9) plain eye coordinates.
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, elsewhere);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, red);
    glLightfv(GL_LIGHT0, GL_AMBIENT, red);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, dimGrey);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, dimGrey);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 5.0f);
    glDisable(GL_NORMALIZE);
}

} // namespace

void SceneReached::SetUp() {
    platform::setMessageAnswerer([](const platform::MessageRequest &) { return int(platform::answerNo); });
    platform::setVirtualClock(uint64_t(3600) * 1000000u);
    vis = winampVisGetHeader()->getModule(0);
    platform::setProfileOverride(vis->description, "width", 640);
    platform::setProfileOverride(vis->description, "height", 480);
}

void SceneReached::TearDown() {
    platform::clearProfileOverrides();
    platform::clearVirtualClock();
    platform::setMessageAnswerer(nullptr);
}

void SceneReached::expectSameHoweverReached(const char *sceneName) {
    position = 0;
    for (int p = 1; p <= int(sceneRing().size()); ++p)
        if (std::strcmp(sceneRing()[size_t(p - 1)].name, sceneName) == 0)
            position = p;
    // The position is 0 for an unknown name. 1 is refused too, because the loop in reached() would
    // then not run, and the seed and clock are set inside it.
    ASSERT_GT(position, 1) << sceneName << " is not in the ring after the first scene";

    const std::vector<uint8_t> alone = startedAlone();
    size_t lit = 0;
    for (uint8_t channel : alone)
        lit += channel > 0;
    // Two black pictures would match whatever the state. Of 160 × 120 × 3 = 57600 channels, more
    // than 2880 must be non-zero.
    ASSERT_GT(lit, alone.size() / 20) << sceneName << " shows";

    const Way ways[] = {
        {"in ring order, after five frames in every scene before it", 5, false},
        {"by Right presses with a frame in each scene", 1, false},
        {"by Right presses, after a scene that left other lights and material", 1, true},
    };
    for (const Way &way : ways) {
        const std::vector<uint8_t> picture = reached(way);
        ASSERT_EQ(picture.size(), alone.size());
        size_t different = 0;
        for (size_t i = 0; i < picture.size(); ++i)
            different += picture[i] != alone[i];
        // EXPECT rather than ASSERT, so one differing way doesn't stop the others from being
        // tried.
        EXPECT_EQ(different, 0u) << sceneName << " " << way.name
                                 << ": colour channels that differ from the scene started alone";
    }
}

void SceneReached::initialise() {
    ASSERT_EQ(vis->Init(vis), 0);
    resizeView(viewWidth, viewHeight);
    frames = 0;
}

void SceneReached::directorFrames(int count) {
    for (int i = 0; i < count; ++i) {
        platform::advanceVirtualClock(16667);
        fillSyntheticSignal(*vis, SyntheticSignal::loud, double(frames++) / 60.0);
        director->frame(100.0f, vis, 1.0f);
        director->draw(vis);
    }
}

std::vector<uint8_t> SceneReached::startedAlone() {
    initialise();
    const SceneResources &shared = director->resources();
    ScenePtr scene = sceneRing()[size_t(position - 1)].make(SceneArgs{
        40.0, float(viewWidth), float(viewHeight), shared.scripts.get(), shared.meshes.get(), shared.model});
    // Seeded after make, since some scenes' constructors take random numbers themselves.
    seedRand15(sceneSeed);
    platform::setVirtualClock(sceneStartMicroseconds);
    scene->start(shared.textureLibrary.get());
    scene->reset();
    std::vector<uint8_t> picture = sceneFrames(*scene);
    // This empties the pointer, unlike the scene->reset() above. The scene holds raw pointers to
    // the director's resources, so it goes before Quit.
    scene.reset();
    vis->Quit(vis);
    return picture;
}

std::vector<uint8_t> SceneReached::reached(const Way &way) {
    initialise();
    // p is the position of the scene now showing: for position 4, scenes 1, 2 and 3 get their
    // frames, and the third nextScene() arrives.
    for (int p = 1; p < position; ++p) {
        directorFrames(way.framesEach);
        if (p == position - 1) {
            // Set after the last frames of the scene before, whose own drawing could otherwise
            // overwrite it.
            if (way.strayLighting)
                leaveStrayLighting();
            seedRand15(sceneSeed);
            platform::setVirtualClock(sceneStartMicroseconds);
        }
        director->nextScene();
    }
    // Some scenes set the viewport and projection of the display size they were built with; the test's view
    // is smaller.
    resizeView(viewWidth, viewHeight);
    std::vector<uint8_t> picture = sceneFrames(*director->currentScene());
    vis->Quit(vis);
    return picture;
}

std::vector<uint8_t> SceneReached::sceneFrames(Scene &scene) {
    for (int i = 0; i < 4; ++i) {
        platform::advanceVirtualClock(16667);
        fillSyntheticSignal(*vis, SyntheticSignal::loud, double(frames++) / 60.0);
        // Updated directly, not through director->frame, so both routes pass the same level and
        // gain.
        scene.update(sceneLevel, vis, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // A scene's draw may leave the depth test off, as the square tunnel's does.
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scene.draw(vis);
    }
    std::vector<uint8_t> rgb(viewWidth * viewHeight * 3);
    // Rows are packed without padding to fit the buffer. At 160 pixels a row is 480 bytes, already
    // a multiple of 4, but a width of 161 would be padded from 483 to 484.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, viewWidth, viewHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return rgb;
}
