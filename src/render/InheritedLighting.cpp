// InheritedLighting.cpp — the values, each written once. The call order inside each function is the order
// of the scene the values come from, because GL keeps whatever the last call of each kind set.
#include "render/InheritedLighting.h"

#include "render/gl.h"

namespace {

bool explicitInheritance = true;

const GLfloat halfWhite[] = {1.0f, 1.0f, 1.0f, 0.5f};
const GLfloat tunnelLight0Ambient[] = {1.0f, 0.7f, 0.8f, 0.5f};
const GLfloat tunnelLight0Specular[] = {1.0f, 0.0f, 0.8f, 1.0f};
const GLfloat tunnelLight0Position[] = {0.0f, 0.0f, 50.0f, 1.0f};
const GLfloat tunnelLight1Ambient[] = {1.5f, 2.5f, 3.5f, 4.0f};
const GLfloat tunnelLight1Diffuse[] = {2.0f, 3.0f, 4.0f, 4.0f};
const GLfloat tunnelLight1Position[] = {3.0f, 3.0f, 5.0f, 6.0f};
const GLfloat tunnelMaterialSpecular[] = {0.0f, 0.0f, 1.0f, 1.0f};

const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat metaballLight0Ambient[] = {0.3f, 0.9f, 0.0f, 1.0f};
const GLfloat metaballLight1Ambient[] = {0.5f, 0.5f, 0.5f, 1.0f};
const GLfloat metaballLightSpecular[] = {1.0f, 0.0f, 0.8f, 1.0f};
const GLfloat metaballLight0Position[] = {3.0f, 3.0f, 3.0f, 1.0f};

const GLfloat eyePosition[] = {0.0f, 0.0f, 0.0f, 1.0f};

const GLfloat firstCurrentColour[] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr GLfloat earlierShininess = 120.0f;

const GLfloat silentMetaballColour[] = {1.0f, 0.75f, 0.5f, 0.8f};
const GLfloat metaballSpecular[] = {1.0f, 1.0f, 1.0f, 0.0f};
constexpr GLfloat metaballShininess = 120.0f;

} // namespace

void setInheritedStateExplicit(bool on) { explicitInheritance = on; }

void setMetaballLights() {
    glLightfv(GL_LIGHT0, GL_AMBIENT, metaballLight0Ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, metaballLightSpecular);
    glLightfv(GL_LIGHT0, GL_POSITION, metaballLight0Position);
    glLightfv(GL_LIGHT1, GL_AMBIENT, metaballLight1Ambient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT1, GL_SPECULAR, metaballLightSpecular);
    glLightfv(GL_LIGHT1, GL_POSITION, eyePosition);
}

void setMetaballMaterial() {
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, metaballSpecular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, metaballShininess);
}

void inheritMetaballLights() {
    if (!explicitInheritance)
        return;
    glPushMatrix();
    glLoadIdentity();
    setMetaballLights();
    glPopMatrix();
}

void setTunnelLights() {
    glLightfv(GL_LIGHT0, GL_AMBIENT, tunnelLight0Ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, halfWhite);
    glLightfv(GL_LIGHT0, GL_SPECULAR, tunnelLight0Specular);
    glLightfv(GL_LIGHT0, GL_POSITION, tunnelLight0Position);
    glLightfv(GL_LIGHT1, GL_AMBIENT, tunnelLight1Ambient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, halfWhite);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, tunnelLight1Diffuse);
    glLightfv(GL_LIGHT1, GL_POSITION, tunnelLight1Position);
}

void setTunnelMaterial() {
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, tunnelMaterialSpecular);
    // The tunnel was tuned with a shininess of 255, past GL's limit of 128: GL would refuse it with
    // GL_INVALID_VALUE and keep the shininess it had. The call is left out, so the frame raises no error and
    // later scenes inherit the same shininess.
}

void inheritTunnelLights() {
    if (!explicitInheritance)
        return;
    glPushMatrix();
    glLoadIdentity();
    setTunnelLights();
    glPopMatrix();
}

void inheritNormalisation() {
    if (explicitInheritance)
        glEnable(GL_NORMALIZE);
}

void inheritUntrackedMaterial() {
    if (!explicitInheritance)
        return;
    // Off first, so that the values below are not overwritten from the current colour.
    glDisable(GL_COLOR_MATERIAL);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, firstCurrentColour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, firstCurrentColour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, tunnelMaterialSpecular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, earlierShininess);
}

void setLight0AtEye() { glLightfv(GL_LIGHT0, GL_POSITION, eyePosition); }

void inheritLight0AtEye() {
    if (!explicitInheritance)
        return;
    glPushMatrix();
    glLoadIdentity();
    setLight0AtEye();
    glPopMatrix();
}

void setCurrentNormalAlongZ() { glNormal3f(0.0f, 0.0f, 1.0f); }

void setCubeLatticeTileNormal() { glNormal3f(1.0f, 0.0f, 0.0f); }

void inheritMetaballMaterial() {
    if (!explicitInheritance)
        return;
    // Off first, so that the values below are not overwritten from the current colour.
    glDisable(GL_COLOR_MATERIAL);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, silentMetaballColour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, silentMetaballColour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, metaballSpecular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, metaballShininess);
}
