// desktop.h — what a person does on the test's X server, and what they see there: keys pressed through the
// X test extension, so that they reach whichever window has the focus, as a keyboard's do, and the windows
// found by their class or title, with their place and size.
#pragma once

#include <optional>
#include <string>

struct _XDisplay;

struct ShownWindow {
    int x = 0, y = 0, width = 0, height = 0;
    unsigned long id = 0;
    bool focused = false;
};

class Desktop {
  public:
    // Empty on success, otherwise why the server does not answer.
    std::string open(const std::string &display);
    // Before the server goes: Xlib ends a program whose server went away under an open connection.
    void close();
    ~Desktop() { close(); }

    // The shown window whose class or title is `name`, on any screen; polled until `seconds` passed.
    std::optional<ShownWindow> waitForWindow(const std::string &name, double seconds);
    // The window now, if shown.
    std::optional<ShownWindow> window(const std::string &name);
    // The window's shown size once it is `width` × `height`, or its last size when `seconds` passed first.
    std::optional<ShownWindow> waitForSize(const std::string &name, int width, int height, double seconds);
    // True once the window has the keyboard's focus; false when `seconds` passed first.
    bool waitForFocus(const std::string &name, double seconds);

    // A key (an X keysym name: "Right", "Escape") pressed, held for `seconds`, and released.
    void press(const char *key, double seconds);
    void pressTogether(const char *modifier, const char *key);
    // What the close button in the window's frame does: the window manager asks the window to close.
    void askToClose(const ShownWindow &window);

  private:
    _XDisplay *x = nullptr;
};
