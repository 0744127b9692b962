// desktop.cpp — Xlib and the X test extension. The windows are looked for from each screen's root down,
// because a window manager puts each program's window inside a frame of its own.
#include "desktop.h"

#include "player_process.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace {

// The match is exact and case-sensitive: "tannix" does not find a window called "Tannix". The
// title is read only when neither part of the class matched.
bool named(Display *x, Window window, const std::string &name) {
    XClassHint hint = {};
    bool found = false;
    if (XGetClassHint(x, window, &hint)) {
        found = (hint.res_name && name == hint.res_name) || (hint.res_class && name == hint.res_class);
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    // SDL writes titles as UTF-8; the bytes of an ASCII one are the same in any of X's encodings.
    XTextProperty title = {};
    if (!found && XGetWMName(x, window, &title) && title.value)
        found = name == std::string(reinterpret_cast<const char *>(title.value), title.nitems);
    XFree(title.value);
    return found;
}

// Depth first, a window before its own children, and the first match ends the search at every
// level. XQueryTree lists siblings from the bottom of the stack up, so of two matching siblings
// the lower one is returned.
std::optional<Window> findBelow(Display *x, Window parent, const std::string &name) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, parent, &root, &up, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes seen = {};
        // A window is viewable only if all its ancestors are mapped, so skipping an unmapped one
        // with everything below it loses no shown window.
        if (!XGetWindowAttributes(x, children[i], &seen) || seen.map_state != IsViewable)
            continue;
        found = named(x, children[i], name) ? std::optional<Window>(children[i])
                                            : findBelow(x, children[i], name);
    }
    XFree(children);
    return found;
}

// A window may go between finding it and asking about it; it is then simply not there.
int passOver(Display *, XErrorEvent *) { return 0; }

} // namespace

std::string Desktop::open(const std::string &display) {
    // Xlib's default handler ends the program on a protocol error, such as a query about a window
    // that has just gone. With this one the failed call returns zero and the search goes on.
    XSetErrorHandler(passOver);
    x = XOpenDisplay(display.c_str());
    if (!x)
        return "cannot open X display " + display;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(x, &event, &error, &major, &minor))
        return "no X test extension on " + display;
    return "";
}

void Desktop::close() {
    if (x)
        XCloseDisplay(x);
    // The destructor calls close() again, which then does nothing.
    x = nullptr;
}

// Needs a successful open(). Monitors joined by RandR share one screen, so x and y run across
// both: a window on the right-hand monitor of the test's server has x from 1024 up.
std::optional<ShownWindow> Desktop::window(const std::string &name) {
    for (int screen = 0; screen < ScreenCount(x); ++screen) {
        const Window root = RootWindow(x, screen);
        const std::optional<Window> found = findBelow(x, root, name);
        if (!found)
            continue;
        XWindowAttributes seen = {};
        XGetWindowAttributes(x, *found, &seen);
        ShownWindow shown;
        shown.width = seen.width;
        shown.height = seen.height;
        shown.id = *found;
        Window child = 0;
        // The attributes give a position relative to the parent, which may be the window manager's
        // frame. Translating the window's own corner (0, 0) gives its place on the root.
        XTranslateCoordinates(x, *found, root, 0, 0, &shown.x, &shown.y, &child);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(x, &focus, &revert);
        shown.focused = focus == *found;
        return shown;
    }
    return std::nullopt;
}

std::optional<ShownWindow> Desktop::waitForWindow(const std::string &name, double seconds) {
    std::optional<ShownWindow> shown;
    pollFor(seconds, [&] { return (shown = window(name)).has_value(); });
    return shown;
}

std::optional<ShownWindow> Desktop::waitForSize(const std::string &name, int width, int height,
                                                double seconds) {
    std::optional<ShownWindow> shown;
    pollFor(seconds, [&] {
        shown = window(name);
        return shown && shown->width == width && shown->height == height;
    });
    // After a timeout this is the last poll's result, which may have another size or be empty, so
    // callers check the size themselves.
    return shown;
}

bool Desktop::waitForFocus(const std::string &name, double seconds) {
    return pollFor(seconds, [&] {
        const std::optional<ShownWindow> shown = window(name);
        return shown && shown->focused;
    });
}

void Desktop::press(const char *key, double seconds) {
    const KeyCode code = XKeysymToKeycode(x, XStringToKeysym(key));
    XTestFakeKeyEvent(x, code, True, CurrentTime);
    // Sends the press to the server before the sleep; left in Xlib's buffer, it would arrive
    // together with the release and the key would not be held.
    XSync(x, False);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    XTestFakeKeyEvent(x, code, False, CurrentTime);
    XSync(x, False);
}

void Desktop::pressTogether(const char *modifier, const char *key) {
    const KeyCode held = XKeysymToKeycode(x, XStringToKeysym(modifier));
    XTestFakeKeyEvent(x, held, True, CurrentTime);
    // The modifier's press is still queued here; press() sends it ahead of the key's, and the
    // modifier goes up only after the key has.
    press(key, 0.02);
    XTestFakeKeyEvent(x, held, False, CurrentTime);
    XSync(x, False);
}

void Desktop::askToClose(const ShownWindow &window) {
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = window.id;
    close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which decides itself whether to close.
    XSendEvent(x, window.id, False, NoEventMask, &close);
    XSync(x, False);
}
