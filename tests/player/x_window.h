// x_window.h — what the player's window shows, read back from the tests' own X server as a person's desktop
// sees it: the title as the exact bytes of _NET_WM_NAME, the property window managers show (xprop), where the
// window's picture lies on the screen (xwininfo), and the screen's pixels, from the file Xvfb keeps its
// framebuffer in (its -fbdir option, in XWD format).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The window the window manager lists for the process; none while there is none.
std::optional<std::string> windowOfProcess(const std::string &display, pid_t pid);

// The bytes of the window's _NET_WM_NAME; none when it has none or the window is gone.
std::optional<std::string> windowTitle(const std::string &display, const std::string &window);

// The window's inside (its picture, without the frame), in screen pixels.
struct ScreenArea {
    int left = 0, top = 0, width = 0, height = 0;
};
std::optional<ScreenArea> windowArea(const std::string &display, const std::string &window);

// The screen, as RGB, top row first; none when the file is not a framebuffer of 32 bits a pixel.
struct ScreenPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t *at(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};
std::optional<ScreenPicture> readFramebuffer(const std::string &path);
