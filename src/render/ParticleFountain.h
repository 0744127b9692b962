// ParticleFountain.h — a pool of 500 blended, textured quads thrown out from the origin, pulled by a
// drifting gravity, fading out and thrown again. The music reaches it three ways: the level stretches or
// compresses time through `slowdown`, the second waveform channel jitters each particle's gravity, and the
// owner's `spin` makes the vertical gravity tremble.
//
// Only slots 0 to 99 are ever thrown; 100 to 499 stay inactive. Particles never die: a slot whose life runs
// out is thrown again at once. The fountain binds no texture, enables no client array and sets no blend
// function; its owner does, before stepAndDraw. Every step takes its random numbers from rand15, three per
// active slot and four more per re-throw, so the count of steps shifts the sequence for all later draws.
#pragma once

#include "render/Multitexture.h"

struct winampVisModule;

class ParticleFountain {
  public:
    static constexpr int slotCount = 500;
    static constexpr int thrownSlots = 100;   // filled by the constructor
    static constexpr int restartedSlots = 20; // refilled by restart

    struct Particle {
        bool active = false;
        float life = 0.0f; // 1.0 (or 5.0) when thrown, down by fade each step; also the quad's alpha
        float fade = 0.0f;
        float r = 0.0f, g = 0.0f, b = 0.0f;
        float x = 0.0f, y = 0.0f, z = 0.0f;    // position
        float xi = 0.0f, yi = 0.0f, zi = 0.0f; // velocity
        float xg = 0.0f, yg = 0.0f, zg = 0.0f; // gravity, added to the velocity each step; drifts
    };

    Particle particles[slotCount];
    // Time divisor: positions move by velocity / (slowdown × 1000). Unbounded either way; 0 makes the
    // next step's positions infinite or undefined until each slot is thrown again.
    float slowdown = 0.0f;
    Multitexture multitexture; // clientActiveTexture selects the unit of each texture-coordinate pointer

    // Throws slots 0 to 99 with life 1.0 and the given gravity.
    ParticleFountain(float xg, float yg, float zg);

    // Throws slots 0 to 19 again with life 5.0 and the given gravity; slots 20 on keep their state.
    void restart(float xg, float yg, float zg);

    // One frame: sets the texture-coordinate pointers of units 0 and 1 (leaving unit 1 client-active),
    // depth test off and blending on, draws every active slot as it stands, then steps. The caller has
    // enabled the vertex, colour and texture-coordinate arrays and bound the textures. hue is 0 to 11.
    void stepAndDraw(float level, const winampVisModule *vis, float spin, float baseX, float baseY, int hue);

    // The arithmetic of one step without drawing: slowdown by the level, then every active slot moved,
    // its gravity drifted and, once its life has run out, thrown again with velocity about (baseX, baseY)
    // and colour PastelHues[hue].
    void step(float level, const winampVisModule *vis, float spin, float baseX, float baseY, int hue);

  private:
    void drawQuads();

    // The arrays of the quad being drawn live in the object, not on the stack: GL keeps the pointers after
    // the draw, and a later scene that draws with the arrays still on must not find them dangling.
    float quadVertices[12] = {};
    float quadColours[16] = {};
};
