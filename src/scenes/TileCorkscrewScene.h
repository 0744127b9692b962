// TileCorkscrewScene.h — ring position 8: one layer of 26 textured tiles for every unit of loudness, two
// clusters of thirteen each, following a corkscrew; every tile takes a fresh pastel colour every frame.
#pragma once

#include "render/Multitexture.h"
#include "render/ScenePulse.h"
#include "render/TexturedTile.h"
#include "render/gl.h"
#include "scene/Scene.h"

class TileCorkscrewScene final : public Scene {
  public:
    static constexpr int tilesPerLayer = 26;
    static constexpr int drawsPerLayer = 20; // random colour indices a layer takes

    // width and height are the display size; the scene does not use them.
    TileCorkscrewScene(double duration, float width, float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    ScenePulse pulse;          // variant B; draw reads loudness and swing
    GLuint textureA = 0;       // unit 0
    GLuint textureB = 0;       // unit 1
    int pairChoice = 0;        // 0 to 15
    int modeChoice = -1;       // 0 to 29 after start
    Multitexture multitexture; // glClientActiveTextureARB, glActiveTextureARB
    TexturedTile tile{0.0f};

  private:
    void setTextureUnits();
    void drawLayer(int n);
    void drawClusterA(int n);
    void drawClusterB(int n);
    // The next random colour index, 0 to 10, and the tile's colour set to that pastel hue.
    int takeColour();
    // One tile, scaled by a half, where the matrix stands.
    void drawTile();
    void drawTileAt(double x, double y, double z);
};
