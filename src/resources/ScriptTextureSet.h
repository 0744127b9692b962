// ScriptTextureSet.h — the five textures the plug-in paints itself at start-up, indices 0 to 4:
// blue glow, fire bands, black, colour swirl, grey swirl.
#pragma once

#include "resources/Texture.h"

#include <array>
#include <memory>

class ScriptTextureSet {
  public:
    static constexpr int count = 5;

    // Runs the five scripts in index order; needs a current GL context. Leaves rand15 seeded with 0.
    ScriptTextureSet();

    const Texture &texture(int index) const { return *textures[size_t(index)]; }

    // The scripts as stored: count byte, then 9-byte records whose last byte seeds rand15.
    static const uint8_t *script(int index);

  private:
    std::array<std::unique_ptr<Texture>, count> textures;
};
