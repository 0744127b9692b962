// TextureScript.cpp — the operators. Every pass visits rows y = 0..255, and in each row x = 0..255, which is
// the order in which Noise draws its random numbers. Every record re-seeds rand15 before it runs, whatever
// its opcode. The arithmetic keeps the single-precision constants and float weights the textures were
// designed with, so the same script gives the same bytes everywhere.
// Records whose layer or channel number is out of range do nothing but re-seed: the scripts are ours, but a
// wrong nibble must not write outside the layers.
#include "resources/TextureScript.h"

#include "render/rand15.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int size = TextureScript::size;

uint8_t clampByte(int value) { return uint8_t(std::clamp(value, 0, 255)); }

size_t pixelOffset(int x, int y) { return size_t((y * size + x) * 3); }

// The three channel indices in the order a Colorize mode spreads the grey value over them.
constexpr int colorizeOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

void generate(std::vector<uint8_t> &layer, int channel, uint8_t opcode, int op1) {
    const double radialScale = double(op1) * double(0.003921569f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t &texel = layer[pixelOffset(x, y) + size_t(channel)];
            if (opcode == TextureScript::Fill) {
                texel = uint8_t(op1);
            } else if (opcode == TextureScript::Noise) {
                texel = uint8_t(rand15() % 255);
            } else {
                const int squared = (x - 128) * (x - 128) + (y - 128) * (y - 128);
                const double distance = std::sqrt(double(squared));
                texel = clampByte(255 - int(2.0 * distance * radialScale));
            }
        }
    }
}

void filter(std::vector<uint8_t> &layer, uint8_t opcode, int op1) {
    if (opcode == TextureScript::Colorize && op1 > 5)
        return;
    for (size_t p = 0; p < layer.size(); p += 3) {
        uint8_t *rgb = &layer[p];
        if (opcode == TextureScript::Brightness) {
            const int delta = 2 * op1 - 255;
            for (int c = 0; c < 3; ++c)
                rgb[c] = clampByte(rgb[c] + delta);
        } else if (opcode == TextureScript::Colorize) {
            const int sum = rgb[0] + rgb[1] + rgb[2];
            const int *order = colorizeOrders[op1];
            rgb[order[0]] = clampByte(sum);
            rgb[order[1]] = clampByte(sum - 255);
            rgb[order[2]] = clampByte(sum - 510);
        } else {
            const uint8_t grey = uint8_t((rgb[0] + rgb[1] + rgb[2]) / 3);
            rgb[0] = rgb[1] = rgb[2] = grey;
        }
    }
}

// Bilinear sample of source at (sx, sy), each of the four terms truncated on its own, the sum capped.
void sample(const std::vector<uint8_t> &source, double sx, double sy, uint8_t *out) {
    const float u = float(sx) + 256.0f;
    const float v = float(sy) + 256.0f;
    const int ix = int(u), iy = int(v);
    const float fx = u - float(ix), fy = v - float(iy);
    const int x0 = ix & 255, x1 = (ix + 1) & 255, y0 = iy & 255, y1 = (iy + 1) & 255;
    const float weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    const size_t corners[4] = {pixelOffset(x0, y0), pixelOffset(x1, y0), pixelOffset(x0, y1),
                               pixelOffset(x1, y1)};
    for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int k = 0; k < 4; ++k)
            sum += std::clamp(int(float(source[corners[k] + size_t(c)]) * weights[k]), 0, 255);
        out[c] = uint8_t(std::min(sum, 255));
    }
}

void warp(std::vector<uint8_t> &layer, std::vector<uint8_t> &scratch, uint8_t opcode, const uint8_t *op) {
    scratch = layer;
    const double k = double(0.02462745f); // 6.28 / 255
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double sx, sy;
            if (opcode == TextureScript::Shift) {
                sx = x + op[1];
                sy = y + op[2];
            } else {
                sx = x + op[3] * std::sin(op[1] * k * y + op[5]);
                sy = y + op[4] * std::sin(op[2] * k * x + op[6]);
            }
            sample(scratch, sx, sy, &layer[pixelOffset(x, y)]);
        }
    }
}

void combine(std::vector<uint8_t> &target, const std::vector<uint8_t> &source, uint8_t opcode) {
    for (size_t i = 0; i < target.size(); ++i) {
        const int d = target[i], s = source[i];
        switch (opcode) {
        case TextureScript::Add:
            target[i] = uint8_t(std::min(d + s, 255));
            break;
        case TextureScript::Subtract:
            target[i] = uint8_t(std::max(d - s, 0));
            break;
        case TextureScript::Multiply:
            target[i] = uint8_t(d * s / 255);
            break;
        case TextureScript::Darken:
            target[i] = uint8_t(std::min(d, s));
            break;
        case TextureScript::Lighten:
            target[i] = uint8_t(std::max(d, s));
            break;
        default:
            target[i] = uint8_t(s);
            break;
        }
    }
}

} // namespace

TextureScript::TextureScript() : scratch(size_t(layerBytes)) {
    for (std::vector<uint8_t> &layer : layers)
        layer.assign(size_t(layerBytes), 0);
}

std::unique_ptr<Texture> TextureScript::run(const uint8_t *script, bool mipmap) {
    execute(script);
    TextureImage image;
    image.width = size;
    image.height = size;
    image.format = GL_RGB;
    image.pixels = layers[0];
    return std::make_unique<Texture>(image, mipmap);
}

void TextureScript::execute(const uint8_t *script) {
    for (std::vector<uint8_t> &layer : layers)
        std::fill(layer.begin(), layer.end(), uint8_t(0));
    const int count = script[0];
    for (int i = 0; i < count; ++i)
        executeRecord(script + 1 + recordBytes * i);
}

void TextureScript::executeRecord(const uint8_t *record) {
    seedRand15(record[8]);
    const uint8_t opcode = record[0];
    const int layerIndex = record[1] >> 4;
    const int channel = record[1] & 0x0F;
    const int sourceIndex = record[2] >> 4;
    if (layerIndex > 3)
        return;
    std::vector<uint8_t> &layer = layers[size_t(layerIndex)];
    switch (opcode) {
    case Fill:
    case Noise:
    case Radial:
        if (channel <= 2)
            generate(layer, channel, opcode, record[2]);
        break;
    case Brightness:
    case Colorize:
    case Grey:
        filter(layer, opcode, record[2]);
        break;
    case Shift:
    case SineWarp:
        warp(layer, scratch, opcode, record + 1);
        break;
    case Add:
    case Subtract:
    case Multiply:
    case Darken:
    case Lighten:
    case Copy:
        if (sourceIndex <= 3)
            combine(layer, layers[size_t(sourceIndex)], opcode);
        break;
    default:
        break; // unknown opcodes do nothing; the record still re-seeded
    }
}
