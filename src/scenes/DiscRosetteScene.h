// DiscRosetteScene.h — ring position 21, the third of the disc family: four groups of ten translucent,
// double-textured discs arranged as a rosette around the view axis, seen from 30 units in front, added onto
// the picture in a pastel colour that steps with the loudness. Louder music moves the discs off the axis and
// towards the eye, widens them and spreads the groups apart.
// It draws with the family's disc, drawDisc, from the disc tunnel scene, and has that scene's fields,
// start and update (DiscFamilyScene); only its texture pairs and its draw are its own. Nothing is allocated
// per frame.
#pragma once

#include "render/gl.h"
#include "scenes/DiscTunnelScene.h"

class DiscRosetteScene final : public DiscFamilyScene {
  public:
    static constexpr int groups = 4;
    static constexpr int discsPerGroup = 10;

    // width and height are the display size; the scene does not use them.
    DiscRosetteScene(double duration, float width, float height);

    void draw(winampVisModule *vis) override;

  private:
    void setTextureUnits();
};
