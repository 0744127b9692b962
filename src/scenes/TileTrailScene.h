// TileTrailScene.h — ring position 9: 27 trails of 100 white textured tiles, each tile placed from the one
// before and shrunk to 0.95 of it, in three fans of nine that spread apart with the loudness; the figure
// circles on an orbit, comes closer as the music gets louder and tumbles with the spin.
#pragma once

#include "render/Multitexture.h"
#include "render/ScenePulse.h"
#include "render/TexturedTile.h"
#include "render/gl.h"
#include "scene/Scene.h"

class TileTrailScene final : public Scene {
  public:
    static constexpr int groups = 3;
    static constexpr int fanReach = 4; // fans −4 to 4
    static constexpr int trailTiles = 100;

    // width and height are the display size; the scene does not use them.
    TileTrailScene(double duration, float width, float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    ScenePulse pulse;        // restarted as usual, stepped by update's own rule; draw reads loudness and spin
    GLuint textureA = 0;     // unit 0
    GLuint textureB = 0;     // unit 1
    float orbitAngle = 0.0f; // radians; drives the orbit and the trail shapes
    int pairChoice = 2;      // 0 to 9 after start
    int modeChoice = -1;     // 0 to 29 after start
    Multitexture multitexture; // glClientActiveTextureARB, glActiveTextureARB
    TexturedTile tile{-1.0f};

  private:
    void setTextureUnits();
    void drawTrail(int a, int f);
};
