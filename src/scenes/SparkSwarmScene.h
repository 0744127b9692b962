// SparkSwarmScene.h — ring position 28: a swarm of small translucent sparks that fills the screen as the
// music gets louder. Every unit of loudness begun adds a layer of two clusters of thirteen sparks, each
// layer further down the view axis and turned further; silence draws nothing at all. The scattered sparks
// and every random colour channel are drawn afresh each frame, so the swarm flickers at a steady level.
// Nothing is allocated per frame: the sparks are drawn in immediate mode.
#pragma once

#include "render/Multitexture.h"
#include "render/ScenePulse.h"
#include "render/gl.h"
#include "scene/Scene.h"

#include <cstdint>

class SparkSwarmScene final : public Scene {
  public:
    // width and height are the display size; the scene does not use them.
    SparkSwarmScene(double duration, float width, float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    GLuint overlayTexture = 0; // unit 1; GL's default texture until a start picks one
    GLuint baseTexture = 0;    // unit 0; likewise
    ScenePulse pulse;          // variant B; draw reads loudness
    int mode = 0;              // texture pair of the latest start, 0 to 7; 6 and 7 keep the pair before
    Multitexture multitexture; // glActiveTextureARB, glClientActiveTextureARB

    // Layers a loudness draws: one for each unit begun, none in silence, and none for a loudness that is
    // not a finite number, whose layers would never end.
    static uint64_t layerCount(float loudness);

  private:
    void setTextureUnits();
    void drawClusterA(double c, double L);
    void drawClusterB(double c, double L);
};
