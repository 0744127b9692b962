// ScenePulse.cpp — the constants are the single-precision values the scenes were tuned with; the sums are
// made in double precision and stored in single, as everywhere in the scenes.
#include "render/ScenePulse.h"

#include "platform/platform.h"
#include "scene/FrameTimer.h"

void ScenePulse::restartPulse(bool withClock) {
    startTick = platform::tickCount();
    fade = 0.0f;
    if (withClock) {
        clockLast = clockSeconds();
        clockTotal = 0.0f;
    }
}

void ScenePulse::stepPulse(float level, float gain, Variant variant, float k) {
    // This reads seconds as the previous step left it, so the turn from rising to falling comes
    // one step after the count reaches 16.
    fade = float(fade + (seconds < 16 ? double(0.1f) : -double(0.1f)));
    const uint32_t now = platform::tickCount();
    const float L = level * gain;
    loudness = L;
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps past 32 bits
    // between start and now.
    seconds = (now - startTick) / 1000u;

    double increment = 0.0;
    switch (variant) {
    case Variant::A: {
        const double a = L * double(0.033333335f);
        increment = (a * a + double(0.1f)) * direction;
        break;
    }
    case Variant::B: {
        const double b = double(0.05f) * L;
        // The constant stands outside direction here: at L = 20 spin gains about 2 while direction
        // is 1 and about 0 while it is −1.
        increment = b * b * direction + 1.0;
        break;
    }
    case Variant::C: {
        const double c = double(k) * L;
        increment = (c * c + double(0.3f)) * direction;
        break;
    }
    case Variant::D: {
        const double d = double(k) * L;
        increment = d * d * direction;
        break;
    }
    }
    spin = float(spin + increment);
    swing = float(swing + direction * double(0.01f));
    // At L = 32 the band is ±3, so swing turns back once it has passed 3 or −3; the new direction
    // first moves it in the next step.
    if (double(0.09375f) * L < swing)
        direction = -1;
    if (-double(0.09375f) * L > swing)
        direction = 1;
}

void ScenePulse::stepClock() {
    const double now = clockSeconds();
    clockTotal = float(clockTotal + (now - clockLast));
    clockLast = now;
}

void switchOffLighting() {
    glDisable(GL_FOG);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glDisable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
}

void resetSceneGL(const Multitexture &multitexture, bool arraysOn) {
    switchOffLighting();
    for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
        // Each unit has its own coordinate-array switch, and the calls below reach only the unit
        // selected here.
        multitexture.clientActiveTexture(unit);
        if (arraysOn)
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        else
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
}
