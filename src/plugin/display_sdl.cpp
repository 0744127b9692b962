// display_sdl.cpp — the display of the Linux player: an SDL2 window with a desktop OpenGL compatibility
// context, framed at the plug-in's size or fullscreen at the desktop's own, on the display the player chose.
// The player runs the event loop and passes each event to handleDisplayEvent, which does what the window
// procedure does on Windows. Differences from Windows, on purpose:
// - F10 is an ordinary key here (Windows delivers it as a system key, so there it never reaches the plug-in);
//   only keys pressed with Alt are kept from the key-state array.
// - A key release always clears its key, Alt or not, so that no key stays down for ever.
// - A key's presses and releases reach the key-state array at most one change per frame, each kept until a
//   frame has been drawn with it, so that a quick tap is down in one frame and up in the next: an
//   edge-triggered key acts once per tap, a held key's action runs for one frame. Heavy scenes draw only a
//   few frames a second without a GPU, and the plug-in, which reads the array once a frame, would never
//   see a tap that falls between two frames, nor a second tap before a frame has seen the key up again.
// - Fullscreen keeps the desktop's own mode and covers its display at that size (SDL's desktop fullscreen):
//   flat panels and virtual displays offer no other mode, and changing a desktop's mode moves its windows.
//   A fullscreen start draws at the desktop's size, so the scenes are built at it; the plug-in's size
//   stays the window's, for leaving fullscreen. Only a display SDL cannot measure brings the "Problem"
//   question now.
// - Alt+Enter switches between the window and the whole desktop. The view follows the window's new size, as
//   it follows any resize; the scenes keep the size they were built at.
// - The context asks for vertical sync: a desktop player has no host to pace its frames, as Winamp does.
// - SDL drivers that show nothing (offscreen, dummy) count as no display unless asked for by name.
// - The title is the player's note (the file, the scene) in front of the plug-in's own title, in UTF-8,
//   which SDL takes: the plug-in writes its title in the Windows code page, as SetWindowTextA wants it.
// - The player may draw over each frame before it is shown (its overlay).
// - A size the player asks for itself may be any size; one larger than the GL driver's largest viewport is
//   refused as a pixel format that cannot draw it, rather than shown in part.
// Every failure is reported in its message box and leaves nothing behind, so that a later Init starts afresh.
// SDL keeps the screen saver off while its video subsystem runs, as the Windows window procedure does.
#include "plugin/display_sdl.h"
#include "plugin/display.h"

#include "platform/platform.h"
#include "platform/windows1252.h"
#include "plugin/vis.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

// The video subsystem and the GL library are this display's own references: the player may hold others,
// and destroying a GL window drops one reference to the GL library, which must outlive the window until
// the context is deleted.
bool videoStarted = false;
bool glLibraryLoaded = false;
SDL_Window *window = nullptr;
SDL_GLContext context = nullptr;
int chosenDisplay = 0;

// Per virtual-key code: whether the key-state array changed since the last frame was presented, so that no
// frame has seen the change yet, and how many changes wait behind it, one for each frame to come. Changes
// alternate, down and up, so their number says what they are.
bool changeUnseen[256] = {};
uint8_t changesWaiting[256] = {};
// Eight taps ahead: more than a person sends before a few frames have shown, and a bound on the keys that
// stay queued when a frame takes long.
constexpr uint8_t mostChangesWaiting = 16;

// The plug-in's title as it last wrote it, in its code page (the module's description until its first
// frame), and the player's note in front of it.
std::string pluginTitle;
std::string titleNote;
std::function<void()> frameOverlay;

// A run of consecutive SDL key codes and the virtual-key code of the first.
struct KeyRange {
    SDL_Keycode first;
    SDL_Keycode last;
    uint8_t virtualKey;
};

// Alt (virtual key 18) is missing on purpose: on Windows it arrives as a system key.
const KeyRange keyRanges[] = {
    {SDLK_BACKSPACE, SDLK_BACKSPACE, 8},
    {SDLK_TAB, SDLK_TAB, 9},
    {SDLK_RETURN, SDLK_RETURN, 13},
    {SDLK_KP_ENTER, SDLK_KP_ENTER, 13},
    {SDLK_LSHIFT, SDLK_LSHIFT, 16},
    {SDLK_RSHIFT, SDLK_RSHIFT, 16},
    {SDLK_LCTRL, SDLK_LCTRL, 17},
    {SDLK_RCTRL, SDLK_RCTRL, 17},
    {SDLK_PAUSE, SDLK_PAUSE, 19},
    {SDLK_CAPSLOCK, SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, SDLK_ESCAPE, 27},
    {SDLK_SPACE, SDLK_SPACE, 32},
    {SDLK_PAGEUP, SDLK_PAGEUP, 33},
    {SDLK_PAGEDOWN, SDLK_PAGEDOWN, 34},
    {SDLK_END, SDLK_END, 35},
    {SDLK_HOME, SDLK_HOME, 36},
    {SDLK_LEFT, SDLK_LEFT, 37},
    {SDLK_UP, SDLK_UP, 38},
    {SDLK_RIGHT, SDLK_RIGHT, 39},
    {SDLK_DOWN, SDLK_DOWN, 40},
    {SDLK_PRINTSCREEN, SDLK_PRINTSCREEN, 44},
    {SDLK_INSERT, SDLK_INSERT, 45},
    {SDLK_DELETE, SDLK_DELETE, 46},
    {SDLK_0, SDLK_9, 48},
    {SDLK_a, SDLK_z, 65},
    {SDLK_LGUI, SDLK_LGUI, 91},
    {SDLK_RGUI, SDLK_RGUI, 92},
    {SDLK_APPLICATION, SDLK_APPLICATION, 93},
    {SDLK_KP_0, SDLK_KP_0, 96},
    {SDLK_KP_1, SDLK_KP_9, 97},
    {SDLK_KP_MULTIPLY, SDLK_KP_MULTIPLY, 106},
    {SDLK_KP_PLUS, SDLK_KP_PLUS, 107},
    {SDLK_KP_MINUS, SDLK_KP_MINUS, 109},
    {SDLK_KP_PERIOD, SDLK_KP_PERIOD, 110},
    {SDLK_KP_DIVIDE, SDLK_KP_DIVIDE, 111},
    {SDLK_F1, SDLK_F12, 112},
    {SDLK_F13, SDLK_F24, 124},
    {SDLK_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, 144},
    {SDLK_SCROLLLOCK, SDLK_SCROLLLOCK, 145},
    {SDLK_SEMICOLON, SDLK_SEMICOLON, 186},
    {SDLK_EQUALS, SDLK_EQUALS, 187},
    {SDLK_COMMA, SDLK_COMMA, 188},
    {SDLK_MINUS, SDLK_MINUS, 189},
    {SDLK_PERIOD, SDLK_PERIOD, 190},
    {SDLK_SLASH, SDLK_SLASH, 191},
    {SDLK_BACKQUOTE, SDLK_BACKQUOTE, 192},
    {SDLK_LEFTBRACKET, SDLK_LEFTBRACKET, 219},
    {SDLK_BACKSLASH, SDLK_BACKSLASH, 220},
    {SDLK_RIGHTBRACKET, SDLK_RIGHTBRACKET, 221},
    {SDLK_QUOTE, SDLK_QUOTE, 222},
    {SDLK_LESS, SDLK_LESS, 226},
};

void *lookupGlProc(const char *name) { return SDL_GL_GetProcAddress(name); }

// Where no desktop answers, SDL falls back to drivers that show nothing; a visualisation nobody can see is a
// failure, unless such a driver was asked for by name.
bool showsAPicture() {
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
        return true;
    const char *requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return requested && std::strstr(requested, driver);
}

void stopVideoWhenUnused() {
    if (window || context)
        return;
    if (glLibraryLoaded)
        SDL_GL_UnloadLibrary();
    glLibraryLoaded = false;
    if (videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted = false;
}

// Releases everything built so far, then reports; a later Init starts from nothing.
int fail(winampVisModule *vis, void *owner, const char *text, unsigned style) {
    releaseDisplay(vis);
    platform::showMessage(owner, text, "ERROR", style);
    destroyWindow(vis);
    return 1;
}

int fail(winampVisModule *vis, const char *text) {
    return fail(vis, nullptr, text, platform::messageOk | platform::messageIconExclamation);
}

// The chosen display where it is there, else the first.
int displayToUse() { return chosenDisplay < SDL_GetNumVideoDisplays() ? chosenDisplay : 0; }

// SDL chooses the pixel format when it creates a GL window: a 32-bit depth buffer where one is offered (as on
// Windows), else 24 bits. Colour: 8 bits each for red, green and blue and no alpha buffer, as on Windows.
// Width and height are the window's when it is not fullscreen.
SDL_Window *createGLWindow(const char *title, int width, int height, Uint32 flags) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    const int position = int(SDL_WINDOWPOS_UNDEFINED_DISPLAY(displayToUse()));
    for (int depth : {32, 24}) {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
        if (SDL_Window *created =
                SDL_CreateWindow(title, position, position, width, height, flags | SDL_WINDOW_OPENGL))
            return created;
    }
    return nullptr;
}

// Tells a refused pixel format from a refused window: if a plain window can be made, the format was at fault.
bool plainWindowPossible() {
    SDL_Window *probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    if (!probe)
        return false;
    SDL_DestroyWindow(probe);
    return true;
}

// Adaptive sync first: a frame that misses a refresh is shown at once instead of a whole refresh later. A
// driver that offers neither is no failure: the player measures the pace of the swaps and waits by itself.
void askForVerticalSync() {
    if (SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);
}

void followWindowSize() {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    display.width = width;
    display.height = height;
    resizeView(width, height);
}

void toggleFullscreen() {
    const bool leaving = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        return;
    display.fullscreen = !leaving;
    SDL_ShowCursor(display.fullscreen ? SDL_DISABLE : SDL_ENABLE);
    followWindowSize();
}

void changeKey(uint8_t code, bool down) {
    const bool last = (display.keyState[code] != 0) != (changesWaiting[code] % 2 == 1);
    if (down == last) // a key repeat, or a release of a press that was dropped
        return;
    if (!changeUnseen[code] && changesWaiting[code] == 0) {
        display.keyState[code] = down ? 1 : 0;
        changeUnseen[code] = true;
    } else if (!down || changesWaiting[code] < mostChangesWaiting) {
        ++changesWaiting[code];
    }
}

void handleKey(const SDL_KeyboardEvent &key) {
    const bool withAlt = (key.keysym.mod & KMOD_ALT) != 0;
    if (key.type == SDL_KEYDOWN && withAlt) {
        const bool enter = key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER;
        if (enter && !key.repeat && window)
            toggleFullscreen();
        return;
    }
    if (const uint8_t code = virtualKeyFor(key.keysym))
        changeKey(code, key.type == SDL_KEYDOWN);
}

// The frame being presented has read the key-state array: each key takes its next change, if one waits.
void keysSeen() {
    for (int code = 0; code < 256; ++code) {
        changeUnseen[code] = changesWaiting[code] > 0;
        if (changeUnseen[code]) {
            display.keyState[code] = display.keyState[code] ? 0 : 1;
            --changesWaiting[code];
        }
    }
}

} // namespace

void chooseDisplay(int index) { chosenDisplay = index >= 0 ? index : 0; }

void forgetKeyChanges() {
    std::fill(std::begin(changeUnseen), std::end(changeUnseen), false);
    std::fill(std::begin(changesWaiting), std::end(changesWaiting), uint8_t(0));
}

uint8_t virtualKeyFor(const SDL_Keysym &key) {
    for (const KeyRange &range : keyRanges)
        if (key.sym >= range.first && key.sym <= range.last)
            return uint8_t(range.virtualKey + (key.sym - range.first));
    // Layouts without Latin letters or with symbols on the digit row: Windows still names those keys by
    // the letter or digit at their place, and so does the plug-in's key table.
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
        return uint8_t('A' + (key.scancode - SDL_SCANCODE_A));
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9)
        return uint8_t('1' + (key.scancode - SDL_SCANCODE_1));
    if (key.scancode == SDL_SCANCODE_0)
        return '0';
    return 0;
}

DisplayRequest handleDisplayEvent(const SDL_Event &event) {
    switch (event.type) {
    case SDL_QUIT:
        return DisplayRequest::quit;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        handleKey(event.key);
        return DisplayRequest::none;
    case SDL_WINDOWEVENT:
        if (!window || event.window.windowID != SDL_GetWindowID(window))
            return DisplayRequest::none;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            return DisplayRequest::quit;
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            followWindowSize();
        return DisplayRequest::none;
    default:
        return DisplayRequest::none;
    }
}

int createDisplay(winampVisModule *vis) {
    forgetKeyChanges(); // Init has cleared the key-state array
    display.fullscreen = askFullscreen();

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(vis, "NO dc available.");
    videoStarted = true;
    if (!showsAPicture())
        return fail(vis, "NO dc available.");

    const int windowWidth = display.width, windowHeight = display.height;
    SDL_Rect desktop = {};
    if (display.fullscreen && SDL_GetDisplayBounds(displayToUse(), &desktop) == 0) {
        display.width = desktop.w;
        display.height = desktop.h;
    } else if (display.fullscreen) {
        const int answer = platform::showMessage(
            nullptr, "Fullscreen device not available , Do you want to start in a windowed mode?", "Problem",
            platform::messageYesNo | platform::messageIconExclamation);
        if (answer != platform::answerYes) {
            destroyWindow(vis);
            return 1;
        }
        display.fullscreen = false;
    }

    if (display.fullscreen)
        SDL_ShowCursor(SDL_DISABLE);

    if (SDL_GL_LoadLibrary(nullptr) != 0)
        return fail(vis, "Can't find pixelformat.");
    glLibraryLoaded = true;

    const Uint32 flags =
        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | (display.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    pluginTitle = vis->description;
    window =
        createGLWindow(composeWindowTitle(pluginTitle, titleNote).c_str(), windowWidth, windowHeight, flags);
    if (!window) {
        if (plainWindowPossible())
            return fail(vis, "Can't find pixelformat.");
        return fail(vis, vis->hwndParent, "Error creating window", platform::messageOk);
    }

    context = SDL_GL_CreateContext(window);
    if (!context)
        return fail(vis, "Can't get rendering context.");
    if (SDL_GL_MakeCurrent(window, context) != 0)
        return fail(vis, "Can't activate rendering context.");
    if (!viewFitsDriver())
        return fail(vis, "Can't use pixelformat.");
    askForVerticalSync();

    SDL_ShowWindow(window);
    SDL_RaiseWindow(window); // raises it and gives it the keyboard focus
    platform::setGlProcLookup(lookupGlProc);
    resizeView(display.width, display.height);
    initGLState();
    return 0;
}

void releaseContext() {
    if (display.fullscreen && videoStarted) {
        if (window)
            SDL_SetWindowFullscreen(window, 0);
        SDL_ShowCursor(SDL_ENABLE);
    }
    if (context) {
        if (SDL_GL_MakeCurrent(nullptr, nullptr) != 0)
            platform::showMessage(nullptr, "Entfernen des DC und RC fehlgeschlagen.", "Fehler",
                                  platform::messageOk | platform::messageIconInformation);
        SDL_GL_DeleteContext(context); // SDL reports no failure here
        context = nullptr;
        platform::setGlProcLookup(nullptr);
    }
    stopVideoWhenUnused();
}

void destroyWindow(winampVisModule *) {
    if (window)
        SDL_DestroyWindow(window);
    window = nullptr;
    stopVideoWhenUnused();
}

int displayRefreshRate() {
    if (!window)
        return 0;
    SDL_DisplayMode mode = {};
    const int index = SDL_GetWindowDisplayIndex(window);
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0)
        return 0;
    return mode.refresh_rate;
}

void setFrameOverlay(std::function<void()> overlay) { frameOverlay = std::move(overlay); }

void presentFrame() {
    keysSeen();
    if (!window)
        return;
    if (frameOverlay)
        frameOverlay();
    SDL_GL_SwapWindow(window);
}

namespace {
void showTitle() {
    if (window)
        SDL_SetWindowTitle(window, composeWindowTitle(pluginTitle, titleNote).c_str());
}
} // namespace

void setWindowTitle(const char *title) {
    pluginTitle = title;
    showTitle();
}

void setWindowTitleNote(const std::string &note) {
    if (note == titleNote)
        return;
    titleNote = note;
    showTitle();
}

std::string composeWindowTitle(const std::string &written, const std::string &note) {
    const std::string title = platform::utf8FromWindows1252(written);
    if (note.empty())
        return title;
    const std::string shown = platform::validUtf8(note);
    return title.empty() ? shown : shown + " \u2014 " + title;
}
