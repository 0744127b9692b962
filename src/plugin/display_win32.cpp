// display_win32.cpp — the display on Windows: a window of the plug-in's own class with a WGL context,
// fullscreen at a changed display mode or framed at the same client size.
// Every failure is reported in its message box and leaves nothing behind: besides releasing the display, the
// failure paths also destroy the window and unregister the class, so that a later Init can start afresh.
#include "plugin/display.h"

#include "plugin/vis.h"

#include <windows.h>

namespace {

const char className[] = "Vellumbra tannix2b";

HWND window = nullptr;
HDC deviceContext = nullptr;
HGLRC renderContext = nullptr;

HINSTANCE instanceOf(winampVisModule *vis) { return static_cast<HINSTANCE>(vis->hDllInstance); }

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
    case WM_MOVE:
    case WM_ERASEBKGND: // the picture comes from GL; the background is never erased
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
        return 0;
    case WM_DESTROY:
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        display.width = LOWORD(lParam);
        display.height = HIWORD(lParam);
        resizeView(display.width, display.height);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    // Keys pressed with Alt, and F10, come as system keys and go to the default handler below.
    case WM_KEYDOWN:
        if (wParam < 256)
            display.keyState[wParam] = 1;
        return 0;
    case WM_KEYUP:
        if (wParam < 256)
            display.keyState[wParam] = 0;
        return 0;
    case WM_SYSCOMMAND:
        if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER)
            return 0;
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool requestDisplayMode() {
    DEVMODEA mode;
    ZeroMemory(&mode, sizeof mode);
    mode.dmSize = 156;
    mode.dmPelsWidth = DWORD(display.width);
    mode.dmPelsHeight = DWORD(display.height);
    mode.dmBitsPerPel = 32;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

// Steps from the window on: release, report, and take the window and class down too.
int failAfterWindow(winampVisModule *vis, const char *text) {
    releaseDisplay(vis);
    MessageBoxA(nullptr, text, "ERROR", MB_OK | MB_ICONEXCLAMATION);
    destroyWindow(vis);
    return 1;
}

int createGLContext(winampVisModule *vis) {
    static const PIXELFORMATDESCRIPTOR request = {
        40, // nSize
        1,  // nVersion
        PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
        PFD_TYPE_RGBA,
        32, // colour bits
        0,
        0,
        0,
        0,
        0,
        0, // colour bits and shifts ignored
        0,
        0, // no alpha buffer
        0,
        0,
        0,
        0,
        0,  // no accumulation buffer
        32, // depth bits
        0,  // no stencil buffer
        0,  // no auxiliary buffer
        PFD_MAIN_PLANE,
        0,
        0,
        0,
        0,
    };
    static_assert(sizeof request == 40);

    deviceContext = GetDC(window);
    if (!deviceContext)
        return failAfterWindow(vis, "NO dc available.");
    const int format = ChoosePixelFormat(deviceContext, &request);
    if (format == 0)
        return failAfterWindow(vis, "Can't find pixelformat.");
    if (!SetPixelFormat(deviceContext, format, &request))
        return failAfterWindow(vis, "Can't use pixelformat.");
    renderContext = wglCreateContext(deviceContext);
    if (!renderContext)
        return failAfterWindow(vis, "Can't get rendering context.");
    if (!wglMakeCurrent(deviceContext, renderContext))
        return failAfterWindow(vis, "Can't activate rendering context.");
    return 0;
}

} // namespace

int createDisplay(winampVisModule *vis) {
    display.fullscreen = askFullscreen();

    WNDCLASSA windowClass;
    ZeroMemory(&windowClass, sizeof windowClass);
    windowClass.style = 0;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instanceOf(vis);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    if (!RegisterClassA(&windowClass)) {
        MessageBoxA(nullptr, "Can't register window class.", "ERROR", MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }

    if (display.fullscreen && !requestDisplayMode()) {
        const int answer =
            MessageBoxA(nullptr, "Fullscreen device not available , Do you want to start in a windowed mode?",
                        "Problem", MB_YESNO | MB_ICONEXCLAMATION);
        if (answer != IDYES) {
            UnregisterClassA(className, instanceOf(vis));
            return 1;
        }
        display.fullscreen = false;
    }

    DWORD exStyle = WS_EX_APPWINDOW;
    DWORD style = WS_POPUP;
    if (display.fullscreen) {
        ShowCursor(FALSE);
    } else {
        exStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
        style = WS_OVERLAPPEDWINDOW;
    }

    RECT frame = {0, 0, display.width, display.height};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);

    window = CreateWindowExA(exStyle, className, vis->description, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                             0, 0, frame.right - frame.left, frame.bottom - frame.top,
                             static_cast<HWND>(vis->hwndParent), nullptr, instanceOf(vis), nullptr);
    if (!window) {
        releaseDisplay(vis);
        MessageBoxA(static_cast<HWND>(vis->hwndParent), "Error creating window", "ERROR", MB_OK);
        UnregisterClassA(className, instanceOf(vis));
        return 1;
    }

    if (createGLContext(vis) != 0)
        return 1;

    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);
    resizeView(display.width, display.height);
    initGLState();
    return 0;
}

void releaseContext() {
    if (display.fullscreen) {
        ChangeDisplaySettingsA(nullptr, 0);
        ShowCursor(TRUE);
    }
    if (renderContext) {
        if (!wglMakeCurrent(nullptr, nullptr))
            MessageBoxA(nullptr, "Entfernen des DC und RC fehlgeschlagen.", "Fehler",
                        MB_OK | MB_ICONINFORMATION);
        if (!wglDeleteContext(renderContext))
            MessageBoxA(nullptr, "Entfernen des RC fehlgeschlagen.", "Fehler...", MB_OK | MB_ICONINFORMATION);
        renderContext = nullptr;
    }
}

void destroyWindow(winampVisModule *vis) {
    if (window) {
        if (deviceContext)
            ReleaseDC(window, deviceContext);
        deviceContext = nullptr;
        DestroyWindow(window);
        window = nullptr;
    }
    UnregisterClassA(className, instanceOf(vis));
}

void presentFrame() { SwapBuffers(deviceContext); }

void setWindowTitle(const char *title) { SetWindowTextA(window, title); }
