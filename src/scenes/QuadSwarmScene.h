// QuadSwarmScene.h — ring position 12: one textured square turning slowly in front of the viewer and, behind
// it, a swarm of fifty blended squares sweeping along a looping path, all tinted with the pastel hue of the
// loudness within the range heard so far; the swarm grows with the square of the loudness.
// All storage is inside the object or in constant tables: a frame allocates nothing, and the array pointers
// the scene leaves set stay on live data.
// Data members are public, in the order of the scene's description, so that tests can set and read them.
#pragma once

#include "render/LoudnessRange.h"
#include "render/Multitexture.h"
#include "render/ScenePulse.h"
#include "render/gl.h"
#include "scene/Scene.h"

class QuadSwarmScene final : public Scene {
  public:
    static constexpr int swarmSize = 50;

    // width and height are the display size; the scene does not use them.
    QuadSwarmScene(double duration, float width, float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    struct Textures {
        GLuint A = 0, B = 0;
    } textures;                // the run's textures, chosen by start
    ScenePulse pulse;          // its own spin increment; draw reads loudness and spin
    LoudnessRange range;       // loudness heard since construction, never reset
    float colours[4][4] = {};  // RGBA of the four corners of every square, set by update
    Multitexture multitexture; // glClientActiveTextureARB, glActiveTextureARB

  private:
    void setTextureUnits();
    void drawSwarm(double t);
};
