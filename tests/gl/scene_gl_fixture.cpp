/*
 * Sets up and tears down what a suite of scene GL tests shares, and reads GL state back for their
 * checks. The context and the three resource sets are made once per suite, while the clock, the
 * random state and the error check are renewed for each test. A failed context does not stop the
 * suite here; it surfaces in each test's set-up.
 */
#include "scene_gl_fixture.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/rand15.h"
#include "resources/ScriptTextureSet.h"
#include "resources/SphereMeshSet.h"
#include "resources/TextureLibrary.h"

#include <filesystem>
#include <ostream>

void SceneGLTest::SetUpTestSuite() {
    context = std::make_unique<OffscreenContext>();
    // The resource pointers stay null here, and the first assertion in SetUp then fails each test
    // before it touches GL.
    if (!context->ready())
        return;
    // The plug-in's own pictures, in the folder this program was built into.
    platform::setLibraryDirectory(std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
    pictures = std::make_unique<TextureLibrary>(winampVisGetHeader()->getModule(0));
    painted = std::make_unique<ScriptTextureSet>();
    spheres = std::make_unique<SphereMeshSet>();
}

void SceneGLTest::TearDownTestSuite() {
    // Reverse order of making, with the context last, so that GL names can still be deleted while
    // it exists.
    spheres.reset();
    painted.reset();
    pictures.reset();
    platform::setLibraryDirectory("");
    context.reset();
}

void SceneGLTest::SetUp() {
    ASSERT_TRUE(context && context->ready()) << "no offscreen GL context";
    ASSERT_TRUE(pictures);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    platform::setVirtualClock(uint64_t(3600) * 1000000u);
    seedRand15(0);
}

void SceneGLTest::TearDown() {
    platform::clearVirtualClock();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

GLint glInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// GoogleTest prints a failed comparison through this; modes appear as decimal numbers, GL_MODULATE
// as 8448.
std::ostream &operator<<(std::ostream &out, const TextureUnitState &unit) {
    return out << (unit.enabled ? "on" : "off") << ", texture " << unit.texture << ", generation S "
               << (unit.generateS ? "on " : "off ") << unit.generationS << ", T "
               << (unit.generateT ? "on " : "off ") << unit.generationT << ", environment "
               << unit.environment;
}

TextureUnitState readTextureUnit(const Multitexture &multitexture, GLenum unit) {
    // Must precede the switch below, since it has to note the unit active before it.
    const TextureUnitsKept kept(multitexture);
    multitexture.activeTexture(unit);
    TextureUnitState state{};
    state.enabled = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
    state.texture = GLuint(glInteger(GL_TEXTURE_BINDING_2D));
    state.generateS = glIsEnabled(GL_TEXTURE_GEN_S) == GL_TRUE;
    state.generateT = glIsEnabled(GL_TEXTURE_GEN_T) == GL_TRUE;
    // The mode can be read even while generation is off, so both are recorded.
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &state.generationS);
    glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &state.generationT);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &state.environment);
    return state;
}
