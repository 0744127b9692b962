// display_keys_test.cpp — the SDL display keeps the key-state array the way the Windows window procedure
// does: every key under its Windows virtual-key code, keys pressed with Alt kept out, a release clearing the
// key; and a key pressed and released between two frames is down in the next one. No window is needed:
// these events reach the array without one, and presenting a frame without a window only marks it drawn.
#include "plugin/display.h"
#include "plugin/display_sdl.h"
#include "plugin/frame.h"
#include "recording_scene.h"
#include "scene/SceneDirector.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
    SDL_Event event = {};
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    return event;
}

long keysDown() {
    return std::count_if(std::begin(display.keyState), std::end(display.keyState),
                         [](uint8_t k) { return k != 0; });
}

class DisplayKeys : public testing::Test {
  protected:
    void SetUp() override {
        std::fill(std::begin(display.keyState), std::end(display.keyState), 0);
        forgetKeyChanges();
    }
};

TEST_F(DisplayKeys, PressSetsTheVirtualKeyAndReleaseClearsIt) {
    struct Case {
        const char *key;
        SDL_Keycode sym;
        SDL_Scancode scancode;
        uint8_t virtualKey;
    };
    const Case cases[] = {
        {"A", SDLK_a, SDL_SCANCODE_A, 65},
        {"H", SDLK_h, SDL_SCANCODE_H, 72},
        {"S", SDLK_s, SDL_SCANCODE_S, 83},
        {"Z", SDLK_z, SDL_SCANCODE_Z, 90},
        {"0", SDLK_0, SDL_SCANCODE_0, 48},
        {"9", SDLK_9, SDL_SCANCODE_9, 57},
        {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {"Return", SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
        {"Up", SDLK_UP, SDL_SCANCODE_UP, 38},
        {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
        {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        {"right Shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
        {"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
        {"keypad 9", SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
        {"F1", SDLK_F1, SDL_SCANCODE_F1, 112},
        {"F7", SDLK_F7, SDL_SCANCODE_F7, 118},
        {"F8", SDLK_F8, SDL_SCANCODE_F8, 119},
        {"F9", SDLK_F9, SDL_SCANCODE_F9, 120},
        {"F10", SDLK_F10, SDL_SCANCODE_F10, 121}, // a system key on Windows; an ordinary one here
        {"F11", SDLK_F11, SDL_SCANCODE_F11, 122},
        {"F12", SDLK_F12, SDL_SCANCODE_F12, 123},
        {"F13", SDLK_F13, SDL_SCANCODE_F13, 124},
        // A Cyrillic layout sends no Latin letter; Windows names the key after its place.
        {"Cyrillic letter on the G key", 0x43F, SDL_SCANCODE_G, 71},
        // The French top row sends symbols; Windows still calls the key 1.
        {"ampersand on the 1 key", SDLK_AMPERSAND, SDL_SCANCODE_1, 49},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(handleDisplayEvent(keyEvent(SDL_KEYDOWN, c.sym, c.scancode)), DisplayRequest::none);
        EXPECT_EQ(display.keyState[c.virtualKey], 1);
        EXPECT_EQ(keysDown(), 1);
        presentFrame();
        handleDisplayEvent(keyEvent(SDL_KEYUP, c.sym, c.scancode));
        EXPECT_EQ(keysDown(), 0);
        presentFrame();
    }
}

TEST_F(DisplayKeys, KeysPressedWithAltOrWithoutACodeNeverReachTheArray) {
    struct Case {
        const char *key;
        SDL_Keycode sym;
        SDL_Scancode scancode;
        Uint16 mod;
    };
    const Case cases[] = {
        {"Alt+H", SDLK_h, SDL_SCANCODE_H, KMOD_LALT},
        {"AltGr+Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_RALT},
        {"Alt+F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_LALT},
        {"Alt+Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_LALT},
        {"Alt+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT},
        {"Alt itself", SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT},
        {"Mute", SDLK_MUTE, SDL_SCANCODE_MUTE, KMOD_NONE},
        {"an unknown key", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, KMOD_NONE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(handleDisplayEvent(keyEvent(SDL_KEYDOWN, c.sym, c.scancode, c.mod)), DisplayRequest::none);
        EXPECT_EQ(keysDown(), 0);
    }
}

TEST_F(DisplayKeys, ReleaseClearsAKeyEvenWithAltDown) {
    handleDisplayEvent(keyEvent(SDL_KEYDOWN, SDLK_F8, SDL_SCANCODE_F8));
    presentFrame();
    handleDisplayEvent(keyEvent(SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT));
    handleDisplayEvent(keyEvent(SDL_KEYUP, SDLK_F8, SDL_SCANCODE_F8, KMOD_LALT));
    EXPECT_EQ(keysDown(), 0) << "a key held while Alt went down would stay down for ever";
}

TEST_F(DisplayKeys, KeysHeldTogetherAreReleasedOneByOne) {
    handleDisplayEvent(keyEvent(SDL_KEYDOWN, SDLK_s, SDL_SCANCODE_S));
    handleDisplayEvent(keyEvent(SDL_KEYDOWN, SDLK_F7, SDL_SCANCODE_F7));
    presentFrame();
    handleDisplayEvent(keyEvent(SDL_KEYUP, SDLK_s, SDL_SCANCODE_S));
    EXPECT_EQ(display.keyState[83], 0);
    EXPECT_EQ(display.keyState[118], 1);
}

// Frames as Render runs them: the keys read once, the frame presented. Each step of a case is one event or
// one frame: v a press, r a key repeat, ^ a release, | a frame.
TEST_F(DisplayKeys, AKeyPressedAndReleasedBetweenTwoFramesIsDownInTheNext) {
    struct Case {
        const char *what;
        SDL_Keycode sym;
        SDL_Scancode scancode;
        const char *steps;
        int framesActed; // Right: scenes moved on; F8: frames in which the gain grew
    };
    const Case cases[] = {
        {"a tap of Right between two frames moves on once", SDLK_RIGHT, SDL_SCANCODE_RIGHT, "|v^|||", 1},
        {"a tap in every frame", SDLK_RIGHT, SDL_SCANCODE_RIGHT, "v^|v^|v^||||||", 3},
        {"three taps between the same two frames", SDLK_RIGHT, SDL_SCANCODE_RIGHT, "v^v^v^||||||||", 3},
        {"Right held over three frames, repeating", SDLK_RIGHT, SDL_SCANCODE_RIGHT, "v|r|r|^|", 1},
        {"tapped, then held before the next frame", SDLK_RIGHT, SDL_SCANCODE_RIGHT, "v^v||||^|", 2},
        {"a tap of F8 between two frames grows the gain in one frame", SDLK_F8, SDL_SCANCODE_F8, "v^|||", 1},
        {"F8 held over three frames", SDLK_F8, SDL_SCANCODE_F8, "v|r|r|^||", 3},
        {"F8 released after a frame saw it", SDLK_F8, SDL_SCANCODE_F8, "v|^||", 1},
        {"two taps of F8 between two frames", SDLK_F8, SDL_SCANCODE_F8, "v^v^|||||", 2},
        // Eight taps wait behind the one shown; taps beyond them are dropped rather than left to run on.
        {"twelve taps between two frames", SDLK_RIGHT, SDL_SCANCODE_RIGHT,
         "v^v^v^v^v^v^v^v^v^v^v^v^||||||||||||||||||||||||||||||", 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<SceneEntry> ring = recordingRing(5);
        SceneDirector director(1024, 768, ring, SceneResources{});
        director.linkRing();
        Controls controls;
        auto position = [&] { return static_cast<RecordingScene *>(director.currentScene())->position; };
        int acted = 0;
        for (const char step : std::string(c.steps)) {
            if (step == '|') {
                const int before = position();
                const float gain = controls.gain;
                applyKeys(controls, display.keyState, director);
                presentFrame();
                acted += position() != before || controls.gain != gain ? 1 : 0;
                continue;
            }
            SDL_Event event = keyEvent(step == '^' ? SDL_KEYUP : SDL_KEYDOWN, c.sym, c.scancode);
            event.key.repeat = step == 'r' ? 1 : 0;
            handleDisplayEvent(event);
        }
        EXPECT_EQ(acted, c.framesActed);
        EXPECT_EQ(keysDown(), 0) << "every key is up again";
    }
}

TEST(DisplayRequests, OnlyQuittingOrClosingTheDisplayWindowAsksToQuit) {
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    EXPECT_EQ(handleDisplayEvent(quit), DisplayRequest::quit);

    // Without a display window, a close event belongs to some other window.
    SDL_Event close = {};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = 7;
    EXPECT_EQ(handleDisplayEvent(close), DisplayRequest::none);
}

} // namespace
