// InheritedLighting.h — the one place for the light and material state that scenes hand on to each other.
// Several scenes light their geometry without setting lights or material of their own and show whatever the
// scenes before them left. So that such a scene looks the same however it is reached (in ring order, by
// Right or Left, or started alone), it sets that state here, to the values ring order leaves it with; the
// scenes that set the state in the first place call the same functions, so each value lives once.
//
// Each function says where its values come from in ring order and leaves everything else alone: it does not
// switch lighting or single lights on or off (the scenes do that in their own order) and does not change the
// matrix mode; scenes call them in model-view mode, as they draw. Light positions are transformed by the
// model-view matrix current when they are set, so the "inherit" functions set them under the matrix ring
// order has at that moment and give the caller back its own.
// Add further sources of inherited state here in the same manner.
//
// The "inherit" functions can be switched off, for the ring-order test only: a scene then shows nothing but
// what the scenes before it really left, and the test holds the values set here against that picture. The
// "set" functions are the sources themselves and always act.
#pragma once

// On (the default): the "inherit" functions set their values. Off: they do nothing.
void setInheritedStateExplicit(bool on);

// The metaball surface's lights, exactly as its every update sets them and in its order: GL_LIGHT0's
// ambient, diffuse, specular and position (3, 3, 3, 1), then GL_LIGHT1's, at (0, 0, 0, 1). The positions are
// taken through the current model-view matrix.
void setMetaballLights();

// The metaball surface's material, in its order: colour material on for ambient and diffuse of both faces,
// the specular colour (1, 1, 1, 0) and the shininess 120.
void setMetaballMaterial();

// The metaball surface's lights as the metaball lattice leaves them for the scenes after it: its private
// surface sets them in every update, which Render runs under the identity model-view matrix, so the
// positions are in eye coordinates: GL_LIGHT0 at (3, 3, 3) and GL_LIGHT1 at the eye. Set here under the
// identity whatever the current matrix, which the caller gets back. No scene after the lattice sets light
// colours again; the ribbon scenes move GL_LIGHT0 to the eye, and a scene after them calls
// inheritLight0AtEye after this.
void inheritMetaballLights();

// The winding tunnel's lights, exactly as its every update sets them and in its order: GL_LIGHT0's ambient,
// diffuse, specular and position, then GL_LIGHT1's ambient, diffuse (twice: the second value stays) and
// position. The positions are taken through the current model-view matrix.
void setTunnelLights();

// The winding tunnel's material, in its order: colour material on for ambient and diffuse of both faces,
// and the specular colour. The shininess the tunnel was tuned with is past GL's range and not set; the
// shininess the scenes before it set stays.
void setTunnelMaterial();

// The tunnel's lights as its frames leave them for the scenes after it: set under the identity model-view
// matrix that the director loads before each of its draws, so the positions are in eye coordinates. The
// caller's model-view matrix is restored.
void inheritTunnelLights();

// The material a scene lights with when colour material is off, as ring order leaves it after the tunnel:
// colour material off; ambient and diffuse (1, 1, 1, 1), the current colour that the metaball and tunnel
// scenes' colour material copies in (no scene before them sets a current colour, so it is GL's first one);
// the tunnel's specular (0, 0, 1, 1) and the shininess 120 that the cube stack and metaball scenes set.
void inheritUntrackedMaterial();

// Normalisation as ring order leaves it from the square tunnel on: that scene switches GL_NORMALIZE on in
// every draw and nothing after it switches it off, while the winding tunnel before it switches it off. Lit
// geometry whose normals are not of unit length looks different with and without it.
void inheritNormalisation();

// GL_LIGHT0 at the eye, as the ribbon bloom scene sets it at the start of every draw: a positional light at
// (0, 0, 0, 1) through the current model-view matrix, which is the identity there, so the light sits at the
// eye. It replaces the tunnel's position of GL_LIGHT0 for the scenes after the ribbon bloom; the light's
// colours stay the tunnel's until the metaball lattice, and the lattice's after it (where the wire blob,
// strand star and ribbon carousel put GL_LIGHT0 at the eye again).
void setLight0AtEye();

// GL_LIGHT0 at the eye for a scene after the ribbon bloom that lights without placing the light itself: set
// under the identity model-view matrix whatever the current one, which the caller gets back. A scene that
// also takes the metaball lattice's lights calls this after inheritMetaballLights, whose GL_LIGHT0 position
// it replaces.
void inheritLight0AtEye();

// A current normal of (0, 0, 1) for lit or sphere-mapped geometry drawn without normals of its own. Ring
// order leaves no defined current normal (after an array draw with the normal array on, GL leaves it
// undetermined), so this is a fixed choice: along +z, which faces the eye for geometry drawn down the view
// axis without a turn.
void setCurrentNormalAlongZ();

// The normal the tile trail's sphere map reads, as ring order gives it: the cube lattice leaves the normal
// array on, pointing at its cubes' normals, whose first four (the +x face) the tiles' indices 0 to 3 pick, so
// every corner of a tile has the normal (1, 0, 0). The tile scenes between switch that array off, as scenes
// that neither light nor sphere-map do (its data is another scene's); the tile trail takes the same normal
// as the current one. Always set, like the normal along z: ring order as this ring runs it no longer hands
// it on.
void setCubeLatticeTileNormal();

// The material ring order leaves after the metaball lattice: its private metaball surface copies every
// vertex colour into ambient and diffuse through colour material, and the scenes after it switch colour
// material off, so the last vertex colour stays. That colour is a pastel hue that follows the music, with
// the surface's alpha 0.8; the hue is fixed here to the one the surface shows in silence and at any steady
// level, (1, 0.75, 0.5). Lit alpha is the diffuse alpha, so 0.8 is what shows where the picture is decaled
// on. Also the surface's specular (1, 1, 1, 0) and shininess 120. Colour material is left off.
void inheritMetaballMaterial();
