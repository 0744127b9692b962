// FountainScene.h — ring position 18: five particle fountains spraying pastel, double-textured quads, one at
// the centre stepped four times a frame and four at the corners throwing outwards to the diagonals. The
// picture turns about the view axis with the pulse, comes nearer as the music gets louder, and the particles'
// colour steps round the twelve pastel hues.
// The fountains throw their first particles when the scene is built, so construction takes 2000 random
// numbers, in the fountains' order below. All storage is inside the object; a frame allocates nothing.
#pragma once

#include "render/Multitexture.h"
#include "render/ParticleFountain.h"
#include "render/ScenePulse.h"
#include "render/gl.h"
#include "scene/Scene.h"

class FountainScene final : public Scene {
  public:
    static constexpr int fountainCount = 5;
    static constexpr int centre = 4; // fountains 0 to 3 are corners 1 to 4

    // width and height are the display size; the scene does not use them.
    FountainScene(double duration, float width, float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    ScenePulse pulse;          // variant A; draw reads loudness and spin
    int mode = 0;              // texture pair of the latest start, 0 to 17
    GLuint overlayTexture = 0; // unit 1
    GLuint baseTexture = 0;    // unit 0
    Multitexture multitexture; // glActiveTextureARB, glClientActiveTextureARB
    // Corners 1 to 4, then the centre, built in this order with their gravities.
    ParticleFountain fountains[fountainCount];
    int hue = 0;       // PastelHues index handed to the fountains, 0 to 11
    int hueFrames = 0; // frames since hue last moved on

  private:
    void setTextureUnits();
};
