// MessageScene.h — ring position 22: one line of text from a fixed list, a different line each run, in light
// blue, drifting to the left while it fades in and out over the first twenty seconds; the louder the music,
// the further back the text is pushed. It takes no pictures: the text comes from its own bitmap font.
// Data members are public so that tests and the benchmark can look at what GL is handed.
#pragma once

#include "render/Multitexture.h"
#include "render/ScenePulse.h"
#include "resources/BitmapFont.h"
#include "scene/Scene.h"

#include <memory>

class MessageScene final : public Scene {
  public:
    static constexpr int messageCount = 9;

    // width and height are the display size; the scene does not use them. Needs a current GL context for
    // its font, and throws FontError when the font cannot be made.
    MessageScene(double duration, float width, float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    // The text of the current run.
    const char *message() const;

    std::unique_ptr<BitmapFont> font; // Arial, 42 pixels, bold
    int lineIndex = 0;                // 0 to 8; the first start moves it to 1
    ScenePulse pulse;                 // variant A with the scene clock; draw reads loudness and clockTotal
    Multitexture multitexture;        // glClientActiveTextureARB, glActiveTextureARB

  private:
    void printCopy();
};
