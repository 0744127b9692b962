// PanelTunnelScene.h — ring position 14: thirty translucent, double-textured panels hang one behind the
// other along the line of sight, each turned two degrees further than the one behind it, so that together
// they form a twisting tunnel; the stack turns with the pulse and stretches in depth with the loudness.
// The panel is one quad kept in the object; only its texture coordinates change, and a frame allocates
// nothing. Data members are public, in the order of the scene's description, so that tests can set and
// read them.
#pragma once

#include "render/LoudnessRange.h"
#include "render/Multitexture.h"
#include "render/ScenePulse.h"
#include "render/gl.h"
#include "scene/Scene.h"

#include <cstdint>

class PanelTunnelScene final : public Scene {
  public:
    static constexpr int panelCount = 30;

    // The int (the director passes 0), width and height are accepted as the director passes them and not
    // used.
    PanelTunnelScene(double duration, int unused, float width, float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    GLuint firstTexture = 0;         // texture A, chosen by start
    GLuint secondTexture = 0;        // texture B, chosen by start
    float panelColours[4][4] = {};   // RGBA of the four corners, set by update
    ScenePulse pulse;                // variant B; draw reads spin, loudness and seconds
    float scroll = 0.0f;             // texture offset; grows with the loudness, never reset
    LoudnessRange range;             // since construction, never reset
    int mode = 0;                    // texture pair of this run, 0 to 9
    int unitOrder = -1;              // 0 to 19; above 10 puts texture A on unit 0
    Multitexture multitexture;       // glActiveTextureARB, glClientActiveTextureARB
    float panelVertices[4][3] = {};  // the 7 × 5 panel, set by the constructor
    float panelTexCoords[4][2] = {}; // shifted by scroll, rebuilt by every draw
    uint32_t panelIndices[4] = {};

  private:
    void setTextureUnits();
    void drawPanels();
};
