// displays.cpp — SDL's video subsystem started for a moment of its own: the plug-in starts and stops it
// again when it makes its window.
#include "displays.h"

#include "exit_status.h"

#include <cstdio>

#include <SDL.h>

// Both functions put their queries between one start and one stop of SDL's video subsystem, and a
// failed start returns before there is anything to stop. The numbers printed run from 0 to count -
// 1, the range main checks a requested display against.
int listDisplays() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "tannix: no displays to list: %s\n", SDL_GetError());
        return exitStatus::failed;
    }
    std::printf("Displays (SDL video driver %s):\n", SDL_GetCurrentVideoDriver());
    const int count = SDL_GetNumVideoDisplays();
    for (int index = 0; index < count; ++index) {
        SDL_DisplayMode mode = {};
        SDL_Rect bounds = {};
        SDL_GetDesktopDisplayMode(index, &mode);
        SDL_GetDisplayBounds(index, &bounds);
        const char *name = SDL_GetDisplayName(index);
        std::printf("  %d  %s  %dx%d at %d,%d", index, name ? name : "(no name)", mode.w, mode.h, bounds.x,
                    bounds.y);
        // SDL gives 0 for an unspecified rate; the line then ends after the position.
        if (mode.refresh_rate > 0)
            std::printf(", %d Hz", mode.refresh_rate);
        std::printf("\n");
    }
    if (count < 1)
        std::printf("  none\n");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return exitStatus::done;
}

std::optional<int> countDisplays() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return std::nullopt;
    const int count = SDL_GetNumVideoDisplays();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Zero and SDL's negative error code both become nullopt, so a value held is at least 1.
    return count > 0 ? std::optional<int>(count) : std::nullopt;
}
