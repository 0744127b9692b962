// pixel_reader.cpp — the buffers are bound only for the moment of each call and unbound again: a scene that
// reads or copies pixels itself must find the pack target as GL's default leaves it.
#include "plugin/pixel_reader.h"

#include "platform/platform.h"
#include "plugin/display_egl.h"
#include "render/gl.h"

#include <algorithm>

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

// BGRA: the byte order Mesa keeps 8-bit frames in (as most desktop drivers do), which it then copies row by
// row; RGBA costs it a conversion of every pixel, although its implementation read format names RGBA
// whatever the frame holds, so that query is no guide.
constexpr GLenum readFormat = GL_BGRA;

} // namespace

const char *ffmpegPixelFormat() { return "bgra"; }

PixelReader::PixelReader(int slotCount)
    : buffers(size_t(std::max(slotCount, 2)), 0u), mapped(buffers.size(), false) {
    surfaceSize(frameWidth, frameHeight);
    const BufferCalls &gl = bufferCalls();
    if (!gl.complete()) {
        copies.assign(buffers.size(), std::vector<uint8_t>(frameBytes()));
        return;
    }
    gl.gen(GLsizei(buffers.size()), buffers.data());
    for (unsigned buffer : buffers) {
        gl.bind(GL_PIXEL_PACK_BUFFER, buffer);
        gl.data(GL_PIXEL_PACK_BUFFER, GLsizeiptr(frameBytes()), nullptr, GL_STREAM_READ);
    }
    gl.bind(GL_PIXEL_PACK_BUFFER, 0);
}

PixelReader::~PixelReader() {
    while (pending > 0)
        release();
    if (copies.empty())
        bufferCalls().remove(GLsizei(buffers.size()), buffers.data());
}

void PixelReader::begin() {
    if (pending == slots())
        return;
    const int slot = slotOf(pending);
    ++pending;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (!copies.empty()) {
        glReadPixels(0, 0, frameWidth, frameHeight, readFormat, GL_UNSIGNED_BYTE,
                     copies[size_t(slot)].data());
        return;
    }
    const BufferCalls &gl = bufferCalls();
    gl.bind(GL_PIXEL_PACK_BUFFER, buffers[size_t(slot)]);
    glReadPixels(0, 0, frameWidth, frameHeight, readFormat, GL_UNSIGNED_BYTE, nullptr);
    gl.bind(GL_PIXEL_PACK_BUFFER, 0);
}

std::span<const uint8_t> PixelReader::take() {
    if (untaken() == 0)
        return {};
    const size_t slot = size_t(slotOf(taken));
    ++taken;
    if (!copies.empty())
        return copies[slot];
    const BufferCalls &gl = bufferCalls();
    gl.bind(GL_PIXEL_PACK_BUFFER, buffers[slot]);
    const void *pixels = gl.map(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
    gl.bind(GL_PIXEL_PACK_BUFFER, 0);
    mapped[slot] = pixels != nullptr;
    return {static_cast<const uint8_t *>(pixels), pixels ? frameBytes() : 0};
}

void PixelReader::release() {
    if (pending == 0)
        return;
    const size_t slot = size_t(oldest);
    if (mapped[slot]) {
        const BufferCalls &gl = bufferCalls();
        gl.bind(GL_PIXEL_PACK_BUFFER, buffers[slot]);
        gl.unmap(GL_PIXEL_PACK_BUFFER);
        gl.bind(GL_PIXEL_PACK_BUFFER, 0);
        mapped[slot] = false;
    }
    oldest = (oldest + 1) % slots();
    --pending;
    taken = std::max(0, taken - 1);
}

std::vector<uint8_t> topDownRgb(std::span<const uint8_t> pixels, int width, int height) {
    if (pixels.size() < size_t(width) * size_t(height) * 4)
        return {};
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    uint8_t *out = rgb.data();
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t *in = pixels.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return rgb;
}
