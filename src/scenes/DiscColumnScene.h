// DiscColumnScene.h — ring position 20, the second of the disc family: one stack of thirty translucent,
// double-textured discs on the view axis, added onto the picture, turned by the full pulse angle and
// textured with the discs' own coordinates instead of generated ones, without fog. The discs grow with the
// square of the loudness and come nearer as it rises; every disc takes a random green tint every frame.
// It draws with the family's disc, drawDisc, from the disc tunnel scene, and has that scene's fields,
// start and update (DiscFamilyScene); only its texture pairs and its draw are its own. Nothing is allocated
// per frame.
#pragma once

#include "render/gl.h"
#include "scenes/DiscTunnelScene.h"

class DiscColumnScene final : public DiscFamilyScene {
  public:
    static constexpr int discsPerStack = 30;

    // width and height are the display size; the scene does not use them.
    DiscColumnScene(double duration, float width, float height);

    void draw(winampVisModule *vis) override;
};
