// stand_ins.cpp — the replacement functions. They call the real ones through the host's own imports, which
// are left untouched.
#include "stand_ins.h"

#include "import_table.h"
#include "png_writer.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

// Stands between the plug-in and a handful of Windows calls. installStandIns points the plug-in's
// imports at the functions here; each then reads the shared session for the options and the
// current cycle, phase and frame, and answers the call itself or passes it on. Most report through
// sessionEvent, while the window-title one only records into the session. The options and plugin
// members must be set before the plug-in can reach these functions, because they are used without
// a null check.
Session session;

namespace {

// The result is a button the box really has, hence the cases for the types without a Cancel
// button. MB_TYPEMASK strips icon and other flags: style 0x24 is MB_YESNO with a question icon,
// masks to 4 and gives IDNO.
int defaultButton(UINT style) {
    switch (style & MB_TYPEMASK) {
    case MB_OK:
        return IDOK;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default: // OK/Cancel, Yes/No/Cancel, Retry/Cancel, Cancel/Try/Continue
        return IDCANCEL;
    }
}

// The next --answer for this caption, the last one again when they are used up; 0 when there is none.
int givenAnswer(const std::string &caption) {
    const auto found = session.options->answers.find(caption);
    if (found == session.options->answers.end())
        return 0;
    const std::vector<int> &answers = found->second;
    // The first lookup creates the counter at 0. With the answers yes and no, successive boxes get
    // yes, no, no: the index is held at the last entry while the counter goes on rising.
    size_t &used = session.answersUsed[caption];
    const int answer = answers[std::min(used, answers.size() - 1)];
    ++used;
    return answer;
}

int WINAPI standInMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    const std::string captionText = caption ? caption : "";
    Event event = sessionEvent("messagebox");
    event.text("caption", captionText)
        .text("text", text ? text : "")
        .hex("style", style)
        .text("owner", ownerName(owner));
    int button = 0;
    // With real boxes the --answer values are neither consulted nor used up. The event goes out
    // only after the button is known, so its line appears once the person has closed the box.
    if (session.options->realMessageBoxes) {
        button = MessageBoxA(owner, text, caption, style);
        event.text("answer", "person");
    } else {
        button = givenAnswer(captionText);
        event.text("answer", button != 0 ? buttonName(button) : "default");
        if (button == 0)
            button = defaultButton(style);
    }
    event.text("button", buttonName(button)).emit();
    return button;
}

void addMode(Event &event, const DEVMODEA *mode) {
    if (!mode) {
        event.text("mode", "null");
        return;
    }
    event.text("mode", "set").number("dmSize", mode->dmSize);
    // Fields beyond the size the caller claims are not its to give.
    if (mode->dmSize < offsetof(DEVMODEA, dmPelsHeight) + sizeof mode->dmPelsHeight)
        return;
    // The size test on dmPelsHeight covers these four fields, since the other three lie before it
    // in DEVMODEA.
    event.number("width", mode->dmPelsWidth)
        .number("height", mode->dmPelsHeight)
        .number("bits", mode->dmBitsPerPel)
        .hex("fields", mode->dmFields);
}

// The mode the display is in now, as Windows reports it: what a granted request really changed.
void addCurrentMode(Event &event) {
    DEVMODEA current;
    ZeroMemory(&current, sizeof current);
    // EnumDisplaySettingsA needs dmSize filled in beforehand to know how large the structure is.
    current.dmSize = sizeof current;
    if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current)) {
        event.text("now", "unknown");
        return;
    }
    event.number("nowWidth", current.dmPelsWidth)
        .number("nowHeight", current.dmPelsHeight)
        .number("nowBits", current.dmBitsPerPel);
}

// A null mode asks Windows to restore the desktop's own mode, so the refuse policy lets it
// succeed. The current mode is read after the request was handled, so under accept or refuse it
// shows a display this call left unchanged.
LONG WINAPI standInChangeDisplaySettingsA(DEVMODEA *mode, DWORD flags) {
    LONG result = DISP_CHANGE_SUCCESSFUL;
    const DisplayModePolicy policy = session.options->displayMode;
    if (policy == DisplayModePolicy::real)
        result = ChangeDisplaySettingsA(mode, flags);
    else if (mode && policy == DisplayModePolicy::refuse)
        result = DISP_CHANGE_BADMODE;
    Event event = sessionEvent("displaymode");
    addMode(event, mode);
    event.hex("flags", flags).number("result", result);
    addCurrentMode(event);
    event.emit();
    return result;
}

int WINAPI standInShowCursor(BOOL show) {
    const int count = ShowCursor(show);
    sessionEvent("cursor").yesNo("show", show != FALSE).number("count", count).emit();
    return count;
}

// With --frames 10 and no --save-at this picks frame 9 of the last cycle. It holds for every swap
// within that frame, so a second one writes the same path again.
bool isFrameToSave() {
    const Options &o = *session.options;
    const int frame = o.saveAt >= 0 ? o.saveAt : o.frames - 1;
    return !o.saveFrame.empty() && session.cycle == o.cycles && session.frame == frame;
}

// The picture as the next swap will show it, bottom row first. Reading the front buffer after the swap gives
// black under Wine.
std::vector<uint8_t> readBackBuffer(HDC dc, int &width, int &height) {
    RECT client = {};
    GetClientRect(WindowFromDC(dc), &client);
    width = client.right - client.left;
    height = client.bottom - client.top;
    if (width <= 0 || height <= 0)
        return {};

    GLint readBuffer = 0, packAlignment = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glReadBuffer(GL_BACK);
    // Rows must be packed without padding to fit the buffer. At an alignment of 4, a row of 5
    // pixels would take 16 bytes instead of 15 and the read would run past the end of the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 3);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    // Leave the plug-in's GL state as it was.
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glReadBuffer(GLenum(readBuffer));
    return bottomUp;
}

bool saveBackBuffer(HDC dc, int &width, int &height) {
    const std::vector<uint8_t> bottomUp = readBackBuffer(dc, width, height);
    if (bottomUp.empty())
        return false;
    const size_t row = size_t(width) * 3;
    std::vector<uint8_t> topDown(bottomUp.size());
    // OpenGL delivers the bottom row first and the PNG is written from the top, so with a height
    // of 4, output row 0 comes from input row 3.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.data() + size_t(height - 1 - y) * row, row, topDown.data() + size_t(y) * row);
    return writePng(session.options->saveFrame, width, height, topDown);
}

// Thousandths of the frame's pixels with a channel above 40: enough to tell a scene that shows something
// from a black window, whatever its colours.
int litPermille(HDC dc) {
    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = readBackBuffer(dc, width, height);
    size_t lit = 0;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3)
        lit += pixels[i] > 40 || pixels[i + 1] > 40 || pixels[i + 2] > 40;
    // The division rounds down: 3072 lit pixels of 640 × 480 give 10, and fewer than one in a
    // thousand gives 0, as does a window without an area.
    return pixels.empty() ? 0 : int(lit * 1000 / (pixels.size() / 3));
}

// Both readings come before the real swap, because the back buffer's contents are undefined after
// it.
BOOL WINAPI standInSwapBuffers(HDC dc) {
    if (session.options->measureLight)
        sessionEvent("light").number("permille", litPermille(dc)).emit();
    if (isFrameToSave()) {
        int width = 0, height = 0;
        const bool written = saveBackBuffer(dc, width, height);
        sessionEvent("saveframe")
            .text("path", session.options->saveFrame)
            .number("width", width)
            .number("height", height)
            .yesNo("written", written)
            .emit();
    }
    return SwapBuffers(dc);
}

ATOM WINAPI standInRegisterClassA(const WNDCLASSA *windowClass) {
    const ATOM atom = RegisterClassA(windowClass);
    // A class named by atom has no name to look it up by later.
    const bool named = windowClass && HIWORD(reinterpret_cast<ULONG_PTR>(windowClass->lpszClassName)) != 0;
    const std::string name = named ? windowClass->lpszClassName : "";
    if (named)
        session.classNames.insert(name);
    sessionEvent("registerclass").text("name", name).yesNo("registered", atom != 0).emit();
    return atom;
}

BOOL WINAPI standInSetWindowTextA(HWND window, LPCSTR text) {
    // The tick of the plug-in's decision, read before anything here that may wait on the X server.
    const DWORD tick = GetTickCount();
    const BOOL result = SetWindowTextA(window, text);
    // Only the plug-in's own top-level window counts; titles of other windows and controls are
    // just passed on. A later call replaces the title and tick of an earlier one.
    if (window == findPluginWindow()) {
        session.titleSet = true;
        session.title = text ? text : "";
        session.titleTick = tick;
    }
    return result;
}

// The cast to void * drops the type, so the compiler cannot check a replacement against the
// function it stands for. Parameters, return type and WINAPI must match exactly, or the plug-in's
// call would go wrong.
struct StandIn {
    const char *dll;
    const char *function;
    void *replacement;
};

const StandIn standIns[] = {
    {"user32.dll", "MessageBoxA", reinterpret_cast<void *>(&standInMessageBoxA)},
    {"user32.dll", "ChangeDisplaySettingsA", reinterpret_cast<void *>(&standInChangeDisplaySettingsA)},
    {"user32.dll", "ShowCursor", reinterpret_cast<void *>(&standInShowCursor)},
    {"user32.dll", "RegisterClassA", reinterpret_cast<void *>(&standInRegisterClassA)},
    {"user32.dll", "SetWindowTextA", reinterpret_cast<void *>(&standInSetWindowTextA)},
    {"gdi32.dll", "SwapBuffers", reinterpret_cast<void *>(&standInSwapBuffers)},
};

// Returning FALSE ends the enumeration, so the first matching window wins.
BOOL CALLBACK matchPluginWindow(HWND window, LPARAM found) {
    if (reinterpret_cast<HMODULE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)) != session.plugin)
        return TRUE;
    *reinterpret_cast<HWND *>(found) = window;
    return FALSE;
}

} // namespace

// A function that could not be patched is reported with patched=no and the loop goes on with the
// next.
void installStandIns() {
    for (const StandIn &s : standIns) {
        const bool patched = patchImport(session.plugin, s.dll, s.function, s.replacement);
        Event("hook").text("dll", s.dll).text("function", s.function).yesNo("patched", patched).emit();
    }
}

Event sessionEvent(const char *name) {
    Event event(name);
    event.number("cycle", session.cycle).text("phase", session.phase);
    // Frame 0 is a real frame, so only a negative number leaves the field out.
    if (session.frame >= 0)
        event.number("frame", session.frame);
    return event;
}

// Must run on the thread that created the plug-in's window, as other threads' windows are not
// searched.
HWND findPluginWindow() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), matchPluginWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The null test has to come first: while session.hostWindow is still null, a box without an owner
// would otherwise be reported as owned by the host.
const char *ownerName(HWND owner) {
    if (!owner)
        return "none";
    if (owner == session.hostWindow)
        return "host";
    if (reinterpret_cast<HMODULE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE)) == session.plugin)
        return "plugin-window";
    return "other";
}
