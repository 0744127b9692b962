// MetaballLatticeScene.h — ring position 13: a private metaball surface shown 125 times at once, on a
// 5 × 5 × 5 lattice whose inner 3 × 3 × 3 block is drawn twice as large, seen by a camera that circles the
// lattice faster the louder the music while the lattice spreads and swells.
// The private surface is a MetaballScene of its own (one shell, variant 1), driven only through this scene;
// each frame it draws itself into a display list that the lattice replays. All storage is inside the object
// (the private surface makes it about 13 MB: make it with new); a frame allocates nothing of ours.
#pragma once

#include "render/Camera.h"
#include "render/Multitexture.h"
#include "render/ScenePulse.h"
#include "render/gl.h"
#include "scene/Scene.h"
#include "scenes/MetaballScene.h"

class MetaballLatticeScene final : public Scene {
  public:
    // Eye and target are moved back together by whole multiples of this (a power of two, so exactly).
    static constexpr double recentreStep = 1024.0;

    // width and height are the display size, handed to the private metaball scene.
    MetaballLatticeScene(double duration, float width, float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    // The camera's part of draw: the turn about the target and the walk forward, then the common move back
    // that keeps the coordinates small. Public so that a test can walk the camera for an hour without
    // drawing.
    void stepCamera();

    ScenePulse pulse; // variant B; its loudness drives the lattice
    int mode = 0;     // the start's random draw; it selects nothing
    MetaballScene inner;
    Camera camera;
    GLuint list = 0; // made and deleted within each draw
    Multitexture multitexture;

  private:
    void recentreCamera();
    void drawLattice(double L);
};
