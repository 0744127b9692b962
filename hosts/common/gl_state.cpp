// gl_state.cpp — glGet queries only; the active and the client-active texture units are the only state
// touched, and they are put back, so that reading between frames cannot hide or cause a fault in the next
// frame. Every value is read through the double or integer query GL keeps it in, so two snapshots of the
// same state are equal to the last bit.
#include "gl_state.h"

#include "render/Multitexture.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

// One line with no line end. With nothing pushed every stack is one deep, so it reads "model-view
// 1, projection 1, texture units 1 and 1".
std::ostream &operator<<(std::ostream &out, const StackDepths &d) {
    return out << "model-view " << d.modelView << ", projection " << d.projection << ", texture units "
               << d.texture0 << " and " << d.texture1;
}

// The model-view and projection stacks exist once, but each texture unit has a matrix stack of its
// own, and GL answers GL_TEXTURE_STACK_DEPTH for the active unit alone. The same query is
// therefore made twice, with a switch of unit before each.
StackDepths stackDepths(const Multitexture &multitexture) {
    StackDepths d;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &d.modelView);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &d.projection);
    // Has to come before the first activeTexture call, while the caller's units are still
    // selected: they are what gets put back on leaving.
    const TextureUnitsKept kept(multitexture);
    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &d.texture0);
    multitexture.activeTexture(GL_TEXTURE1_ARB);
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &d.texture1);
    return d;
}

namespace {

// A GL enum with its name, for the snapshot's lines.
struct Named {
    // Mostly the enum's own spelling, but it can be any text that suits the line: snapshotGLState
    // puts "front " here, with its space, beside GL_FRONT.
    const char *name;
    GLenum value;
};
// # takes its argument before macro expansion, so NAMED(GL_BLEND) gives the text "GL_BLEND" and
// not the number that the GL header defines it as. Passing the enum through another macro first
// would lose the name.
#define NAMED(x)                                                                                             \
    Named { #x, x }

// Each of these is asked with glIsEnabled and exists once per context. The switches of single
// lights are read in the loop over lights, and those of texture targets and generated coordinates
// once per unit, as one entry here would show only the unit active at the time.
const Named capabilities[] = {
    NAMED(GL_ALPHA_TEST),
    NAMED(GL_AUTO_NORMAL),
    NAMED(GL_BLEND),
    NAMED(GL_CLIP_PLANE0),
    NAMED(GL_CLIP_PLANE1),
    NAMED(GL_CLIP_PLANE2),
    NAMED(GL_CLIP_PLANE3),
    NAMED(GL_CLIP_PLANE4),
    NAMED(GL_CLIP_PLANE5),
    NAMED(GL_COLOR_LOGIC_OP),
    NAMED(GL_COLOR_MATERIAL),
    NAMED(GL_COLOR_SUM),
    NAMED(GL_CULL_FACE),
    NAMED(GL_DEPTH_TEST),
    NAMED(GL_DITHER),
    NAMED(GL_FOG),
    NAMED(GL_INDEX_LOGIC_OP),
    NAMED(GL_LIGHTING),
    NAMED(GL_LINE_SMOOTH),
    NAMED(GL_LINE_STIPPLE),
    NAMED(GL_MULTISAMPLE),
    NAMED(GL_NORMALIZE),
    NAMED(GL_POINT_SMOOTH),
    NAMED(GL_POLYGON_OFFSET_FILL),
    NAMED(GL_POLYGON_OFFSET_LINE),
    NAMED(GL_POLYGON_OFFSET_POINT),
    NAMED(GL_POLYGON_SMOOTH),
    NAMED(GL_POLYGON_STIPPLE),
    NAMED(GL_RESCALE_NORMAL),
    NAMED(GL_SAMPLE_ALPHA_TO_COVERAGE),
    NAMED(GL_SAMPLE_ALPHA_TO_ONE),
    NAMED(GL_SAMPLE_COVERAGE),
    NAMED(GL_SCISSOR_TEST),
    NAMED(GL_STENCIL_TEST),
    // The client arrays' switches; each texture unit's coordinate array is read with its unit.
    NAMED(GL_VERTEX_ARRAY),
    NAMED(GL_NORMAL_ARRAY),
    NAMED(GL_COLOR_ARRAY),
    NAMED(GL_INDEX_ARRAY),
    NAMED(GL_EDGE_FLAG_ARRAY),
    NAMED(GL_SECONDARY_COLOR_ARRAY),
    NAMED(GL_FOG_COORD_ARRAY),
};

// Queries with glGetDoublev, and how many values each gives.
struct Counted {
    Named what;
    // How many values are kept, which must match what GL writes for the query: too few would hide
    // a change in the rest, too many would add zeros. At most 16 where Reader::value reads the
    // entry, and at most 4 for the lights and materials, as those are the sizes of the buffers.
    int count;
};
// These are read before snapshotGLState switches any unit, so GL_ACTIVE_TEXTURE and
// GL_CLIENT_ACTIVE_TEXTURE show the caller's choice. The matrix queries give only the top of each
// stack; the depth beside each one shows a push left without its pop, even when both matrices are
// equal.
const Counted globalValues[] = {
    {NAMED(GL_ACTIVE_TEXTURE), 1},
    {NAMED(GL_CLIENT_ACTIVE_TEXTURE), 1},
    {NAMED(GL_MATRIX_MODE), 1},
    {NAMED(GL_MODELVIEW_MATRIX), 16},
    {NAMED(GL_MODELVIEW_STACK_DEPTH), 1},
    {NAMED(GL_PROJECTION_MATRIX), 16},
    {NAMED(GL_PROJECTION_STACK_DEPTH), 1},
    {NAMED(GL_VIEWPORT), 4},
    {NAMED(GL_DEPTH_RANGE), 2},
    {NAMED(GL_SCISSOR_BOX), 4},
    {NAMED(GL_BLEND_SRC_RGB), 1},
    {NAMED(GL_BLEND_DST_RGB), 1},
    {NAMED(GL_BLEND_SRC_ALPHA), 1},
    {NAMED(GL_BLEND_DST_ALPHA), 1},
    {NAMED(GL_BLEND_EQUATION_RGB), 1},
    {NAMED(GL_BLEND_EQUATION_ALPHA), 1},
    {NAMED(GL_BLEND_COLOR), 4},
    {NAMED(GL_ALPHA_TEST_FUNC), 1},
    {NAMED(GL_ALPHA_TEST_REF), 1},
    {NAMED(GL_DEPTH_FUNC), 1},
    {NAMED(GL_DEPTH_WRITEMASK), 1},
    {NAMED(GL_DEPTH_CLEAR_VALUE), 1},
    {NAMED(GL_COLOR_CLEAR_VALUE), 4},
    {NAMED(GL_COLOR_WRITEMASK), 4},
    {NAMED(GL_LOGIC_OP_MODE), 1},
    {NAMED(GL_STENCIL_FUNC), 1},
    {NAMED(GL_STENCIL_REF), 1},
    {NAMED(GL_STENCIL_VALUE_MASK), 1},
    {NAMED(GL_STENCIL_WRITEMASK), 1},
    {NAMED(GL_STENCIL_FAIL), 1},
    {NAMED(GL_STENCIL_PASS_DEPTH_FAIL), 1},
    {NAMED(GL_STENCIL_PASS_DEPTH_PASS), 1},
    {NAMED(GL_STENCIL_CLEAR_VALUE), 1},
    {NAMED(GL_CURRENT_COLOR), 4},
    {NAMED(GL_CURRENT_SECONDARY_COLOR), 4},
    {NAMED(GL_CURRENT_NORMAL), 3},
    {NAMED(GL_CURRENT_FOG_COORD), 1},
    {NAMED(GL_CURRENT_INDEX), 1},
    {NAMED(GL_EDGE_FLAG), 1},
    {NAMED(GL_CURRENT_RASTER_POSITION), 4},
    {NAMED(GL_CURRENT_RASTER_POSITION_VALID), 1},
    {NAMED(GL_CURRENT_RASTER_COLOR), 4},
    {NAMED(GL_CURRENT_RASTER_DISTANCE), 1},
    {NAMED(GL_SHADE_MODEL), 1},
    {NAMED(GL_FRONT_FACE), 1},
    {NAMED(GL_CULL_FACE_MODE), 1},
    {NAMED(GL_POLYGON_MODE), 2},
    {NAMED(GL_POLYGON_OFFSET_FACTOR), 1},
    {NAMED(GL_POLYGON_OFFSET_UNITS), 1},
    {NAMED(GL_LINE_WIDTH), 1},
    {NAMED(GL_LINE_STIPPLE_PATTERN), 1},
    {NAMED(GL_LINE_STIPPLE_REPEAT), 1},
    {NAMED(GL_POINT_SIZE), 1},
    {NAMED(GL_LIGHT_MODEL_AMBIENT), 4},
    {NAMED(GL_LIGHT_MODEL_LOCAL_VIEWER), 1},
    {NAMED(GL_LIGHT_MODEL_TWO_SIDE), 1},
    {NAMED(GL_LIGHT_MODEL_COLOR_CONTROL), 1},
    {NAMED(GL_COLOR_MATERIAL_FACE), 1},
    {NAMED(GL_COLOR_MATERIAL_PARAMETER), 1},
    {NAMED(GL_FOG_MODE), 1},
    {NAMED(GL_FOG_DENSITY), 1},
    {NAMED(GL_FOG_START), 1},
    {NAMED(GL_FOG_END), 1},
    {NAMED(GL_FOG_COLOR), 4},
    {NAMED(GL_FOG_INDEX), 1},
    {NAMED(GL_FOG_COORD_SRC), 1},
    {NAMED(GL_FOG_HINT), 1},
    {NAMED(GL_PERSPECTIVE_CORRECTION_HINT), 1},
    {NAMED(GL_POINT_SMOOTH_HINT), 1},
    {NAMED(GL_LINE_SMOOTH_HINT), 1},
    {NAMED(GL_POLYGON_SMOOTH_HINT), 1},
    {NAMED(GL_GENERATE_MIPMAP_HINT), 1},
    {NAMED(GL_UNPACK_ALIGNMENT), 1},
    {NAMED(GL_UNPACK_ROW_LENGTH), 1},
    {NAMED(GL_UNPACK_SKIP_ROWS), 1},
    {NAMED(GL_UNPACK_SKIP_PIXELS), 1},
    {NAMED(GL_UNPACK_SWAP_BYTES), 1},
    {NAMED(GL_UNPACK_LSB_FIRST), 1},
    {NAMED(GL_PACK_ALIGNMENT), 1},
    {NAMED(GL_PACK_ROW_LENGTH), 1},
    {NAMED(GL_PACK_SKIP_ROWS), 1},
    {NAMED(GL_PACK_SKIP_PIXELS), 1},
    {NAMED(GL_PACK_SWAP_BYTES), 1},
    {NAMED(GL_PACK_LSB_FIRST), 1},
    {NAMED(GL_DRAW_BUFFER), 1},
    {NAMED(GL_READ_BUFFER), 1},
    {NAMED(GL_LIST_BASE), 1},
    {NAMED(GL_RENDER_MODE), 1},
    {NAMED(GL_CURRENT_PROGRAM), 1},
    {NAMED(GL_ARRAY_BUFFER_BINDING), 1},
    {NAMED(GL_ELEMENT_ARRAY_BUFFER_BINDING), 1},
    {NAMED(GL_VERTEX_ARRAY_SIZE), 1},
    {NAMED(GL_VERTEX_ARRAY_TYPE), 1},
    {NAMED(GL_VERTEX_ARRAY_STRIDE), 1},
    {NAMED(GL_VERTEX_ARRAY_BUFFER_BINDING), 1},
    {NAMED(GL_NORMAL_ARRAY_TYPE), 1},
    {NAMED(GL_NORMAL_ARRAY_STRIDE), 1},
    {NAMED(GL_NORMAL_ARRAY_BUFFER_BINDING), 1},
    {NAMED(GL_COLOR_ARRAY_SIZE), 1},
    {NAMED(GL_COLOR_ARRAY_TYPE), 1},
    {NAMED(GL_COLOR_ARRAY_STRIDE), 1},
    {NAMED(GL_COLOR_ARRAY_BUFFER_BINDING), 1},
    {NAMED(GL_INDEX_ARRAY_TYPE), 1},
    {NAMED(GL_INDEX_ARRAY_STRIDE), 1},
    {NAMED(GL_EDGE_FLAG_ARRAY_STRIDE), 1},
    {NAMED(GL_SECONDARY_COLOR_ARRAY_SIZE), 1},
    {NAMED(GL_SECONDARY_COLOR_ARRAY_TYPE), 1},
    {NAMED(GL_SECONDARY_COLOR_ARRAY_STRIDE), 1},
    {NAMED(GL_FOG_COORD_ARRAY_TYPE), 1},
    {NAMED(GL_FOG_COORD_ARRAY_STRIDE), 1},
};

// Addresses come from glGetPointerv, not from the glGet family, hence a table of their own. The
// texture coordinate pointer is left to readClientUnit, as there is one for each unit.
const Named arrayPointers[] = {
    NAMED(GL_VERTEX_ARRAY_POINTER),    NAMED(GL_NORMAL_ARRAY_POINTER),
    NAMED(GL_COLOR_ARRAY_POINTER),     NAMED(GL_INDEX_ARRAY_POINTER),
    NAMED(GL_EDGE_FLAG_ARRAY_POINTER), NAMED(GL_SECONDARY_COLOR_ARRAY_POINTER),
    NAMED(GL_FOG_COORD_ARRAY_POINTER), NAMED(GL_SELECTION_BUFFER_POINTER),
    NAMED(GL_FEEDBACK_BUFFER_POINTER),
};

// The switches of the targets; the bindings that follow are separate state, so a texture left
// bound with its target switched off still shows in a snapshot.
const Named textureTargets[] = {NAMED(GL_TEXTURE_1D), NAMED(GL_TEXTURE_2D), NAMED(GL_TEXTURE_3D),
                                NAMED(GL_TEXTURE_CUBE_MAP)};
const Named textureBindings[] = {NAMED(GL_TEXTURE_BINDING_1D), NAMED(GL_TEXTURE_BINDING_2D),
                                 NAMED(GL_TEXTURE_BINDING_3D), NAMED(GL_TEXTURE_BINDING_CUBE_MAP)};
const Named generatedCoordinates[] = {NAMED(GL_TEXTURE_GEN_S), NAMED(GL_TEXTURE_GEN_T),
                                      NAMED(GL_TEXTURE_GEN_R), NAMED(GL_TEXTURE_GEN_Q)};
// The names glGetTexGen takes for a coordinate's mode and planes, where glIsEnabled takes the
// GL_TEXTURE_GEN_ ones above.
const Named coordinates[] = {NAMED(GL_S), NAMED(GL_T), NAMED(GL_R), NAMED(GL_Q)};
const Named environmentIntegers[] = {
    NAMED(GL_TEXTURE_ENV_MODE), NAMED(GL_COMBINE_RGB),    NAMED(GL_COMBINE_ALPHA),  NAMED(GL_SRC0_RGB),
    NAMED(GL_SRC1_RGB),         NAMED(GL_SRC2_RGB),       NAMED(GL_SRC0_ALPHA),     NAMED(GL_SRC1_ALPHA),
    NAMED(GL_SRC2_ALPHA),       NAMED(GL_OPERAND0_RGB),   NAMED(GL_OPERAND1_RGB),   NAMED(GL_OPERAND2_RGB),
    NAMED(GL_OPERAND0_ALPHA),   NAMED(GL_OPERAND1_ALPHA), NAMED(GL_OPERAND2_ALPHA),
};
// Scales are read as floats, apart from the enums above, so that a fraction would not be rounded
// to an integer.
const Named environmentFloats[] = {NAMED(GL_RGB_SCALE), NAMED(GL_ALPHA_SCALE)};
// GL keeps these in the texture object and not in the unit, so binding another texture can change
// these lines along with the binding's own.
const Named textureParameters[] = {NAMED(GL_TEXTURE_MIN_FILTER), NAMED(GL_TEXTURE_MAG_FILTER),
                                   NAMED(GL_TEXTURE_WRAP_S), NAMED(GL_TEXTURE_WRAP_T),
                                   NAMED(GL_GENERATE_MIPMAP)};
// GL stores the position and spot direction in eye coordinates, already transformed when they were
// set, so the model-view matrix at the time of the snapshot does not alter what is read.
const Counted lightValues[] = {
    {NAMED(GL_AMBIENT), 4},
    {NAMED(GL_DIFFUSE), 4},
    {NAMED(GL_SPECULAR), 4},
    {NAMED(GL_POSITION), 4},
    {NAMED(GL_SPOT_DIRECTION), 3},
    {NAMED(GL_SPOT_EXPONENT), 1},
    {NAMED(GL_SPOT_CUTOFF), 1},
    {NAMED(GL_CONSTANT_ATTENUATION), 1},
    {NAMED(GL_LINEAR_ATTENUATION), 1},
    {NAMED(GL_QUADRATIC_ATTENUATION), 1},
};
const Counted materialValues[] = {
    {NAMED(GL_AMBIENT), 4},  {NAMED(GL_DIFFUSE), 4},   {NAMED(GL_SPECULAR), 4},
    {NAMED(GL_EMISSION), 4}, {NAMED(GL_SHININESS), 1},
};
const Counted textureCoordinateArray[] = {
    {NAMED(GL_TEXTURE_COORD_ARRAY_SIZE), 1},
    {NAMED(GL_TEXTURE_COORD_ARRAY_TYPE), 1},
    {NAMED(GL_TEXTURE_COORD_ARRAY_STRIDE), 1},
    {NAMED(GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING), 1},
};

#undef NAMED

// Appends one named entry to the snapshot per call, in the order of the calls. It turns switches,
// integers, floats and addresses alike into doubles, so that one comparison serves them all.
class Reader {
  public:
    explicit Reader(GLStateSnapshot &into) : snapshot(into) {}

    void value(const std::string &prefix, const Counted &c) {
        // Sixteen values hold a whole matrix, the largest query in the tables. glGetDoublev is not
        // told the size of the buffer, so a longer query would write past it. The zeros stay where
        // GL refuses a query, which keeps such an entry the same in every snapshot.
        GLdouble values[16] = {};
        glGetDoublev(c.what.value, values);
        add(prefix + c.what.name, values, c.count);
    }
    void enabled(const std::string &prefix, const Named &cap) {
        const double on = glIsEnabled(cap.value) ? 1.0 : 0.0;
        add(prefix + cap.name, &on, 1);
    }
    void pointer(const std::string &prefix, const Named &which) {
        GLvoid *address = nullptr;
        glGetPointerv(which.value, &address);
        // A double holds whole numbers exactly up to 2^53, so a 48-bit address keeps all its bits.
        // With a buffer object bound when the array was set, the value is an offset into that
        // buffer.
        const double at = double(reinterpret_cast<uintptr_t>(address));
        add(prefix + which.name, &at, 1);
    }
    // Copies the values, so callers can reuse their buffer straight away. GLint, GLfloat and
    // GLdouble all fit a double without rounding.
    template <class T> void add(const std::string &name, const T *values, int count) {
        snapshot.push_back({name, std::vector<double>(values, values + count)});
    }

  private:
    // A reference, so the snapshot must outlive the reader.
    GLStateSnapshot &snapshot;
};

// The unit must already be the active one: the number passed in only goes into the names, as in
// "unit 1 GL_TEXTURE_2D", and each query here answers for whichever unit is active.
void readTextureUnit(Reader &read, int unit) {
    const std::string prefix = "unit " + std::to_string(unit) + " ";
    for (const Named &target : textureTargets)
        read.enabled(prefix, target);
    for (const Named &coordinate : generatedCoordinates)
        read.enabled(prefix, coordinate);
    for (const Named &binding : textureBindings)
        read.value(prefix, {binding, 1});
    for (const Named &parameter : environmentIntegers) {
        GLint value = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, parameter.value, &value);
        read.add(prefix + parameter.name, &value, 1);
    }
    for (const Named &parameter : environmentFloats) {
        GLfloat value = 0;
        glGetTexEnvfv(GL_TEXTURE_ENV, parameter.value, &value);
        read.add(prefix + parameter.name, &value, 1);
    }
    GLfloat colour[4] = {};
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
    read.add(prefix + "GL_TEXTURE_ENV_COLOR", colour, 4);
    GLfloat bias = 0;
    // This bias belongs to the unit's environment, under a target of its own, and not to the bound
    // texture.
    glGetTexEnvfv(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, &bias);
    read.add(prefix + "GL_TEXTURE_LOD_BIAS", &bias, 1);
    for (const Named &coordinate : coordinates) {
        GLint mode = 0;
        glGetTexGeniv(coordinate.value, GL_TEXTURE_GEN_MODE, &mode);
        read.add(prefix + coordinate.name + " GL_TEXTURE_GEN_MODE", &mode, 1);
        GLdouble plane[4] = {};
        glGetTexGendv(coordinate.value, GL_OBJECT_PLANE, plane);
        read.add(prefix + coordinate.name + " GL_OBJECT_PLANE", plane, 4);
        // As with the lights, GL gives the eye plane as it stored it, transformed by the
        // model-view matrix of the time it was set, so it can differ from the numbers the drawing
        // passed.
        glGetTexGendv(coordinate.value, GL_EYE_PLANE, plane);
        read.add(prefix + coordinate.name + " GL_EYE_PLANE", plane, 4);
    }
    // The bound 2D texture's own sampling state: a drawing that binds its texture and sets these must set
    // them on its own texture, not on the scene's.
    for (const Named &parameter : textureParameters) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, parameter.value, &value);
        read.add(prefix + "bound 2D " + parameter.name, &value, 1);
    }
    // GL_TEXTURE_MATRIX is the top of the active unit's stack whatever the matrix mode is, so the
    // mode need not be changed to read it.
    read.value(prefix, {{"GL_TEXTURE_MATRIX", GL_TEXTURE_MATRIX}, 16});
    read.value(prefix, {{"GL_TEXTURE_STACK_DEPTH", GL_TEXTURE_STACK_DEPTH}, 1});
    read.value(prefix, {{"GL_CURRENT_TEXTURE_COORDS", GL_CURRENT_TEXTURE_COORDS}, 4});
}

// Follows the client-active unit, which GL keeps apart from the active one, so the caller must
// select it with clientActiveTexture first. Here too the number is only a label.
void readClientUnit(Reader &read, int unit) {
    const std::string prefix = "client unit " + std::to_string(unit) + " ";
    read.enabled(prefix, {"GL_TEXTURE_COORD_ARRAY", GL_TEXTURE_COORD_ARRAY});
    for (const Counted &value : textureCoordinateArray)
        read.value(prefix, value);
    read.pointer(prefix, {"GL_TEXTURE_COORD_ARRAY_POINTER", GL_TEXTURE_COORD_ARRAY_POINTER});
}

} // namespace

// Each entry's place follows from the tables and the loops alone, never from the values read, so
// two snapshots of one context line up entry by entry. stateDifferences relies on that: an entry
// added only under some state would shift all those after it.
GLStateSnapshot snapshotGLState(const Multitexture &multitexture) {
    GLStateSnapshot snapshot;
    Reader read(snapshot);
    for (const Named &cap : capabilities)
        read.enabled("", cap);
    for (const Counted &value : globalValues)
        read.value("", value);
    for (const Named &which : arrayPointers)
        read.pointer("", which);

    for (int light = 0; light < integerState(GL_MAX_LIGHTS); ++light) {
        const std::string prefix = "light " + std::to_string(light) + " ";
        // The light's number is in the prefix, so light 3 reads "light 3 GL_LIGHTi".
        read.enabled(prefix, {"GL_LIGHTi", GLenum(GL_LIGHT0 + light)});
        for (const Counted &value : lightValues) {
            GLfloat values[4] = {};
            glGetLightfv(GLenum(GL_LIGHT0 + light), value.what.value, values);
            read.add(prefix + value.what.name, values, value.count);
        }
    }
    // While GL_COLOR_MATERIAL is enabled the chosen material values follow the current colour, so
    // a single glColor can show up here as well as under GL_CURRENT_COLOR.
    for (const Named face : {Named{"front ", GL_FRONT}, Named{"back ", GL_BACK}})
        for (const Counted &value : materialValues) {
            GLfloat values[4] = {};
            glGetMaterialfv(face.value, value.what.value, values);
            read.add(std::string("material ") + face.name + value.what.name, values, value.count);
        }
    // Six planes, the same ones whose switches are in capabilities. Equations are kept in eye
    // coordinates, so they too do not depend on the present model-view matrix.
    for (int plane = 0; plane < 6; ++plane) {
        GLdouble equation[4] = {};
        glGetClipPlane(GLenum(GL_CLIP_PLANE0 + plane), equation);
        read.add("clip plane " + std::to_string(plane), equation, 4);
    }

    // Declared after the global values are read and before the loop changes the units; it lasts to
    // the end of the function, so the caller's units come back after the last one is read.
    const TextureUnitsKept kept(multitexture);
    // Unit 0 is read even if the limit comes back as 0.
    const int units = std::max(1, integerState(GL_MAX_TEXTURE_UNITS));
    for (int unit = 0; unit < units; ++unit) {
        multitexture.activeTexture(GLenum(GL_TEXTURE0 + unit));
        readTextureUnit(read, unit);
        // Selecting the active unit does not move the client-active one, so both are set on each
        // pass; without this, every "client unit" entry would describe the same unit.
        multitexture.clientActiveTexture(GLenum(GL_TEXTURE0 + unit));
        readClientUnit(read, unit);
    }
    return snapshot;
}

// Compares entries by their position, not by name, so both snapshots should come from
// snapshotGLState on the same context. Gives one line per differing entry, such as "GL_BLEND: 0 →
// 1", and an empty list when nothing differs.
std::vector<std::string> stateDifferences(const GLStateSnapshot &before, const GLStateSnapshot &after) {
    const auto text = [](const std::vector<double> &values) {
        std::ostringstream out;
        // Seventeen significant digits tell any two different doubles apart; with the default six,
        // a change in the last bits would print the same number on both sides of the arrow.
        out.precision(17);
        for (size_t i = 0; i < values.size(); ++i)
            out << (i ? " " : "") << values[i];
        return out.str();
    };
    std::vector<std::string> lines;
    // Runs to the longer of the two, so an entry that one snapshot lacks is reported with "(none)"
    // on that side instead of being dropped.
    for (size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
        const GLStateValue *b = i < before.size() ? &before[i] : nullptr;
        const GLStateValue *a = i < after.size() ? &after[i] : nullptr;
        if (b && a && *b == *a)
            continue;
        // At least one of the two is there, since i is below the larger size, so a is not null
        // when b is.
        const std::string name = b ? b->name : a->name;
        lines.push_back(name + ": " + (b ? text(b->values) : "(none)") + " \u2192 " +
                        (a ? text(a->values) : "(none)"));
    }
    return lines;
}
