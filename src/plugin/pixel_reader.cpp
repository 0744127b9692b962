// pixel_reader.cpp — the buffers are bound only for the moment of each call and unbound again: a scene that
// reads or copies pixels itself must find the pack target as GL's default leaves it.
#include "plugin/pixel_reader.h"

#include "platform/platform.h"
#include "plugin/display_egl.h"
#include "render/gl.h"

namespace {

template <typename Function> Function lookup(const char *name) {
    return reinterpret_cast<Function>(platform::glProc(name));
}

struct BufferCalls {
    PFNGLGENBUFFERSPROC gen = lookup<PFNGLGENBUFFERSPROC>("glGenBuffers");
    PFNGLDELETEBUFFERSPROC remove = lookup<PFNGLDELETEBUFFERSPROC>("glDeleteBuffers");
    PFNGLBINDBUFFERPROC bind = lookup<PFNGLBINDBUFFERPROC>("glBindBuffer");
    PFNGLBUFFERDATAPROC data = lookup<PFNGLBUFFERDATAPROC>("glBufferData");
    PFNGLMAPBUFFERPROC map = lookup<PFNGLMAPBUFFERPROC>("glMapBuffer");
    PFNGLUNMAPBUFFERPROC unmap = lookup<PFNGLUNMAPBUFFERPROC>("glUnmapBuffer");
    bool complete() const { return gen && remove && bind && data && map && unmap; }
};

const BufferCalls &bufferCalls() {
    static const BufferCalls calls;
    return calls;
}

// The layout the driver names as the one it reads in with the least work. Its type may be
// UNSIGNED_INT_8_8_8_8_REV (llvmpipe's), which on our little-endian machines orders the bytes as
// UNSIGNED_BYTE does. RGBA, which every driver reads, when it names something else.
PixelLayout driversLayout() {
    GLint format = 0, type = 0;
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &format);
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &type);
    glGetError(); // a driver without the query leaves an error that is none of the scenes'
    const bool bytes = type == GL_UNSIGNED_BYTE || type == GL_UNSIGNED_INT_8_8_8_8_REV;
    return format == GL_BGRA && bytes ? PixelLayout::bgra : PixelLayout::rgba;
}

GLenum glFormat(PixelLayout layout) { return layout == PixelLayout::bgra ? GL_BGRA : GL_RGBA; }

} // namespace

const char *ffmpegPixelFormat(PixelLayout layout) { return layout == PixelLayout::bgra ? "bgra" : "rgba"; }

PixelReader::PixelReader() : pixelLayout(driversLayout()) {
    surfaceSize(frameWidth, frameHeight);
    const BufferCalls &gl = bufferCalls();
    if (!gl.complete()) {
        for (std::vector<uint8_t> &copy : copies)
            copy.resize(frameBytes());
        return;
    }
    gl.gen(slots, buffers);
    for (unsigned buffer : buffers) {
        gl.bind(GL_PIXEL_PACK_BUFFER, buffer);
        gl.data(GL_PIXEL_PACK_BUFFER, GLsizeiptr(frameBytes()), nullptr, GL_STREAM_READ);
    }
    gl.bind(GL_PIXEL_PACK_BUFFER, 0);
}

PixelReader::~PixelReader() {
    if (mapped)
        release();
    if (buffers[0] != 0)
        bufferCalls().remove(slots, buffers);
}

void PixelReader::begin() {
    const int slot = (oldest + pending) % slots;
    ++pending;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (buffers[0] == 0) {
        glReadPixels(0, 0, frameWidth, frameHeight, glFormat(pixelLayout), GL_UNSIGNED_BYTE,
                     copies[slot].data());
        return;
    }
    const BufferCalls &gl = bufferCalls();
    gl.bind(GL_PIXEL_PACK_BUFFER, buffers[slot]);
    glReadPixels(0, 0, frameWidth, frameHeight, glFormat(pixelLayout), GL_UNSIGNED_BYTE, nullptr);
    gl.bind(GL_PIXEL_PACK_BUFFER, 0);
}

std::span<const uint8_t> PixelReader::take() {
    if (pending == 0)
        return {};
    if (buffers[0] == 0)
        return copies[oldest];
    const BufferCalls &gl = bufferCalls();
    gl.bind(GL_PIXEL_PACK_BUFFER, buffers[oldest]);
    const void *pixels = gl.map(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
    gl.bind(GL_PIXEL_PACK_BUFFER, 0);
    mapped = pixels != nullptr;
    return {static_cast<const uint8_t *>(pixels), pixels ? frameBytes() : 0};
}

void PixelReader::release() {
    if (pending == 0)
        return;
    if (mapped) {
        const BufferCalls &gl = bufferCalls();
        gl.bind(GL_PIXEL_PACK_BUFFER, buffers[oldest]);
        gl.unmap(GL_PIXEL_PACK_BUFFER);
        gl.bind(GL_PIXEL_PACK_BUFFER, 0);
        mapped = false;
    }
    oldest = (oldest + 1) % slots;
    --pending;
}

std::vector<uint8_t> topDownRgb(std::span<const uint8_t> pixels, int width, int height, PixelLayout layout) {
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    if (pixels.size() < size_t(width) * size_t(height) * 4)
        return {};
    const int red = layout == PixelLayout::bgra ? 2 : 0, blue = 2 - red;
    uint8_t *out = rgb.data();
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t *in = pixels.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            out[0] = in[red];
            out[1] = in[1];
            out[2] = in[blue];
        }
    }
    return rgb;
}
