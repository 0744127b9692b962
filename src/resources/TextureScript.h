// TextureScript.h — a small interpreter that paints textures from byte scripts of 9-byte records on four
// 256 × 256 RGB working layers: generators draw one channel, filters recolour, warps resample with bilinear
// filtering and wrap-around, combiners merge two layers. When a script ends, layer 0 becomes the texture.
#pragma once

#include "resources/Texture.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TextureScript {
  public:
    static constexpr int size = 256;
    static constexpr int layerBytes = size * size * 3;
    static constexpr int recordBytes = 9;

    enum Opcode : uint8_t {
        Fill = 0x01,
        Noise = 0x02,
        Radial = 0x03,
        Brightness = 0x11,
        Colorize = 0x12,
        Grey = 0x13,
        Shift = 0x21,
        SineWarp = 0x22,
        Add = 0x31,
        Subtract = 0x32,
        Multiply = 0x33,
        Darken = 0x34,
        Lighten = 0x35,
        Copy = 0x36,
    };

    TextureScript();

    // Runs the script (its count byte first) from cleared layers and makes a texture of layer 0.
    std::unique_ptr<Texture> run(const uint8_t *script, bool mipmap);
    // The painting half of run, without GL.
    void execute(const uint8_t *script);

    // Pixel (x, y) of a layer starts at byte (y × 256 + x) × 3: R, G, B.
    const std::vector<uint8_t> &layer(int index) const { return layers[size_t(index)]; }

  private:
    void executeRecord(const uint8_t *record);

    std::array<std::vector<uint8_t>, 4> layers;
    std::vector<uint8_t> scratch; // the source of a warp
};
