// TileSpiralScene.h — ring position 7: ten arms of translucent textured tiles streaming out of the distance,
// 31 rings an arm, each ring a short stack of tiles that grows with the loudness; one ring at a time is
// highlighted and enlarged, and the rings before it tumble.
#pragma once

#include "render/Multitexture.h"
#include "render/ScenePulse.h"
#include "render/TexturedTile.h"
#include "render/gl.h"
#include "scene/Scene.h"

class TileSpiralScene final : public Scene {
  public:
    static constexpr int arms = 10;
    static constexpr int rings = 31;        // per arm
    static constexpr int highlightEnd = 80; // the counter wraps to 0 here
    // Random numbers the constructor takes: six for each of 486 records of a table nothing reads.
    static constexpr int constructionDraws = 486 * 6;

    // width and height are the display size; the scene does not use them.
    TileSpiralScene(double duration, float width, float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    ScenePulse pulse;          // variant B; draw reads loudness, spin and swing
    GLuint textureA = 0;       // unit 0
    GLuint textureB = 0;       // unit 1
    int pairChoice = 0;        // 0 to 14
    Multitexture multitexture; // glClientActiveTextureARB, glActiveTextureARB
    int tintIndex = 0;         // PastelHues entry of the ordinary tiles; kept through quiet passages
    int highlightCounter = 0;  // the ring that is highlighted, 0 to 79
    int modeChoice = -1;       // 0 to 29 after start
    TexturedTile tile{5.0f};

  private:
    void setTextureUnits();
    void updateTint();
    void drawTile(int arm, int ring, int k);
};
