// OverlayStackScene.h — ring position 5: seven additively blended layers, each a rippling grid and a cube
// seen from inside through a very wide lens, both filling the view and both double-textured. The layers
// differ only in the phase of their motion; the music drives the speed of that motion and the opacity.
// Nothing is allocated per frame: the scene keeps only its choices, its pulse and its painter.
#pragma once

#include "render/Multitexture.h"
#include "render/OverlayPainter.h"
#include "render/ScenePulse.h"
#include "render/gl.h"
#include "scene/Scene.h"

#include <cstdint>

class OverlayStackScene final : public Scene {
  public:
    static constexpr int layerCount = 7;

    // width and height are the display size; the scene does not use them.
    OverlayStackScene(double duration, float width, float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    // The opacity of every layer at a loudness: the low eight bits of (t + 12) × 5, t the whole part of
    // (0.025 × loudness)². From a loudness of about 253 it wraps round to nearly transparent and cycles
    // on, so the picture flickers out when the gain is pushed; that is how the scene was tuned, not a fault.
    // An infinite loudness (a gain grown without bound) has no whole part and counts as silence.
    static uint8_t layerAlpha(float loudness);

    // The two texture units of a layer, by the pair and the mode start chose; unit 1 is left active.
    void setTextureUnits();

    struct Textures {
        GLuint A = 0, B = 0;
    } textures;                // the run's textures, chosen by start
    int choice = 0;            // the texture pair, 0 to 17
    int mode = -1;             // 0 to 18 take the first texture layout (except pair 4), 19 to 33 the second
    ScenePulse pulse;          // variant B; draw reads loudness and spin
    OverlayPainter painter;    // draws the two overlays of each layer
    Multitexture multitexture; // glClientActiveTextureARB, glActiveTextureARB
};
