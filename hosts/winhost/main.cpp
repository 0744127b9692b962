// main.cpp — tannix-winhost: loads a Winamp visualisation plug-in DLL the way the player does and drives it,
// reporting everything it sees on stdout as one event a line (report.h), for tests and demonstrations.
//
// What it does, in order: LoadLibraryA, winampVisGetHeader, getModule(0); a top-level window of its own that
// becomes the module's hwndParent; hDllInstance, sRate 44100 and nCh 2 filled in; optionally Config; then
// per cycle Init, and while Init succeeded, per frame: the synthetic music into the spectrum and waveform
// (synthetic_signal.h), the keys asked for posted to the plug-in's window, the thread's pending messages
// dispatched, Render. As in the player, a WM_QUIT met in the message loop or a nonzero Render result ends
// the frames and Quit follows; the WM_QUIT that the plug-in's window posts when it is destroyed is drained
// after Quit so that it cannot end the next cycle. Message boxes, display-mode changes, the cursor and the
// buffer swap are caught in the plug-in's import table (stand_ins.h), so a run needs no person.
//
// What it does not: play or analyse real music, run the plug-in on a thread of its own (everything happens
// on the main thread, which also owns the host window), call Render or Quit after a failed Init (the plug-in
// has nothing to render or take down then), or catch a crash inside the plug-in.
#include "options.h"
#include "report.h"
#include "stand_ins.h"
#include "synthetic_signal.h"

#include "plugin/vis.h"

#include <windows.h>

#include <cstdio>

namespace {

struct Plugin {
    HMODULE library = nullptr;
    winampVisHeader *header = nullptr;
    winampVisModule *module = nullptr;
};

// An empty string, or the one line for stderr that says why the plug-in cannot be driven.
std::string loadPlugin(const std::string &path, Plugin &plugin) {
    // Windows paths: the plug-in finds its own folder by the last backslash of its file name.
    std::string windowsPath = path;
    for (char &c : windowsPath)
        if (c == '/')
            c = '\\';
    plugin.library = LoadLibraryA(windowsPath.c_str());
    if (!plugin.library)
        return "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    using GetHeader = winampVisHeader *(*)();
    const auto getHeader = reinterpret_cast<GetHeader>(
        reinterpret_cast<void *>(GetProcAddress(plugin.library, "winampVisGetHeader")));
    if (!getHeader)
        return path + " has no winampVisGetHeader export";
    plugin.header = getHeader();
    if (!plugin.header || !plugin.header->getModule)
        return path + ": winampVisGetHeader gave no header or no getModule";
    plugin.module = plugin.header->getModule(0);
    if (!plugin.module)
        return path + ": getModule(0) gave no module";
    return "";
}

const char *nullOrSet(const void *pointer) { return pointer ? "set" : "null"; }

void reportRecords(const Plugin &plugin) {
    const winampVisHeader &h = *plugin.header;
    Event("header")
        .hex("version", unsigned(h.version))
        .text("description", h.description ? h.description : "")
        .emit();
    const winampVisModule &m = *plugin.module;
    Event("module")
        .text("description", m.description ? m.description : "")
        .text("hwndParent", nullOrSet(m.hwndParent))
        .text("hDllInstance", nullOrSet(m.hDllInstance))
        .number("sRate", m.sRate)
        .number("nCh", m.nCh)
        .number("latencyMs", m.latencyMs)
        .number("delayMs", m.delayMs)
        .number("spectrumNch", m.spectrumNch)
        .number("waveformNch", m.waveformNch)
        .text("Config", nullOrSet(reinterpret_cast<const void *>(m.Config)))
        .text("Init", nullOrSet(reinterpret_cast<const void *>(m.Init)))
        .text("Render", nullOrSet(reinterpret_cast<const void *>(m.Render)))
        .text("Quit", nullOrSet(reinterpret_cast<const void *>(m.Quit)))
        .text("userData", nullOrSet(m.userData))
        .emit();
}

void reportGetModule(const Plugin &plugin, int index) {
    const winampVisModule *module = plugin.header->getModule(index);
    Event("getmodule")
        .number("index", index)
        .text("result", nullOrSet(module))
        .yesNo("module0", module == plugin.module)
        .emit();
}

HWND createHostWindow() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = "TannixWinhost";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, windowClass.lpszClassName, "Tannix winhost", WS_OVERLAPPEDWINDOW, 0, 0,
                                  320, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}

void reportWindow() {
    Event event = sessionEvent("window");
    HWND window = findPluginWindow();
    event.yesNo("found", window != nullptr);
    if (window) {
        RECT client = {};
        GetClientRect(window, &client);
        char title[256] = {}, className[256] = {};
        GetWindowTextA(window, title, sizeof title);
        GetClassNameA(window, className, sizeof className);
        session.classNames.insert(className);
        event.number("width", client.right - client.left)
            .number("height", client.bottom - client.top)
            .hex("style", DWORD(GetWindowLongPtrA(window, GWL_STYLE)))
            .hex("exstyle", DWORD(GetWindowLongPtrA(window, GWL_EXSTYLE)))
            .text("title", title)
            .yesNo("visible", IsWindowVisible(window) != FALSE)
            .text("owner", ownerName(GetWindow(window, GW_OWNER)))
            .text("class", className);
    }
    event.emit();
}

// What the plug-in left behind after Quit or a failed Init.
void reportLeftovers(const char *name) {
    bool classRegistered = false;
    std::string classes;
    for (const std::string &className : session.classNames) {
        WNDCLASSA windowClass;
        classRegistered = GetClassInfoA(session.plugin, className.c_str(), &windowClass) || classRegistered;
        classes += (classes.empty() ? "" : ",") + className;
    }
    sessionEvent(name)
        .yesNo("window", findPluginWindow() != nullptr)
        .yesNo("class", classRegistered)
        .text("classes", classes)
        .emit();
}

// Dispatches the thread's pending messages; true when a WM_QUIT came, which ends the frames as in the player.
bool dispatchMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            return true;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return false;
}

LPARAM keyData(int virtualKey, bool up, bool alt) {
    const UINT scanCode = MapVirtualKeyA(UINT(virtualKey), MAPVK_VK_TO_VSC);
    LPARAM data = 1 | LPARAM(scanCode & 0xFF) << 16; // one stroke, no repeat
    if (alt)
        data |= LPARAM(1) << 29;
    if (up)
        data |= LPARAM(1) << 30 | LPARAM(1) << 31;
    return data;
}

void postKey(HWND window, UINT message, const char *name, int virtualKey) {
    const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
    const bool alt = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
    const bool posted =
        window && PostMessageA(window, message, WPARAM(virtualKey), keyData(virtualKey, up, alt));
    sessionEvent("key").text("message", name).number("vk", virtualKey).yesNo("posted", posted).emit();
}

void postKeysForFrame(HWND window) {
    for (const KeyPress &key : session.options->keys) {
        if (key.cycle != session.cycle)
            continue;
        if (key.system && key.frame == session.frame) {
            postKey(window, WM_SYSKEYDOWN, "syskeydown", key.virtualKey);
            postKey(window, WM_SYSKEYUP, "syskeyup", key.virtualKey);
        } else if (!key.system && key.frame + key.frames == session.frame) {
            postKey(window, WM_KEYUP, "keyup", key.virtualKey);
        }
    }
    for (const KeyPress &key : session.options->keys)
        if (key.cycle == session.cycle && !key.system && key.frame == session.frame)
            postKey(window, WM_KEYDOWN, "keydown", key.virtualKey);
}

// The title after a Render: reported when the plug-in set it, or when it changed some other way.
void reportTitle(HWND window, std::string &lastTitle) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    if (session.titleSet || lastTitle != text) {
        Event event = sessionEvent("title");
        event.text("text", text);
        if (session.titleSet)
            event.number("tick", session.titleTick);
        event.emit();
    }
    session.titleSet = false;
    lastTitle = text;
}

void renderFrames(winampVisModule &module) {
    const Options &o = *session.options;
    HWND window = findPluginWindow();
    char title[256] = {};
    GetWindowTextA(window, title, sizeof title);
    std::string lastTitle = title;
    for (int frame = 0; frame < o.frames; ++frame) {
        session.frame = frame;
        fillSyntheticSignal(module, o.signal, double(frame) / (o.fps > 0 ? o.fps : 60));
        postKeysForFrame(window);
        if (dispatchMessages()) {
            sessionEvent("wmquit").emit();
            break;
        }
        // The ticks either side of Render bound the tick the plug-in itself read inside it.
        session.phase = "render";
        const DWORD startTick = GetTickCount();
        const int result = module.Render(&module);
        const DWORD endTick = GetTickCount();
        session.phase = "host";
        sessionEvent("render")
            .number("result", result)
            .number("start", startTick)
            .number("end", endTick)
            .emit();
        reportTitle(window, lastTitle);
        if (result != 0 && !o.keepRendering)
            break;
        if (o.fps > 0)
            Sleep(DWORD(1000 / o.fps));
    }
    session.frame = -1;
}

int drainQuitMessages() {
    int quits = 0;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            ++quits;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return quits;
}

void runCycle(winampVisModule &module, int cycle) {
    session.cycle = cycle;
    sessionEvent("cycle").number("of", session.options->cycles).emit();
    session.phase = "init";
    const int result = module.Init(&module);
    session.phase = "host";
    sessionEvent("init").number("result", result).emit();
    if (result != 0) {
        sessionEvent("drain").number("wmquit", drainQuitMessages()).emit();
        reportLeftovers("afterfailedinit");
        sessionEvent("cycleend").emit();
        return;
    }
    reportWindow();
    renderFrames(module);
    session.phase = "quit";
    module.Quit(&module);
    session.phase = "host";
    sessionEvent("quit").emit();
    sessionEvent("drain").number("wmquit", drainQuitMessages()).emit();
    reportLeftovers("afterquit");
    sessionEvent("cycleend").emit();
}

void runConfig(winampVisModule &module) {
    session.phase = "config";
    module.Config(&module);
    session.phase = "host";
    sessionEvent("config").yesNo("window", findPluginWindow() != nullptr).emit();
}

} // namespace

int main(int argc, char **argv) {
    useBinaryStdout();
    Options options;
    const std::string error = parseOptions(argc, argv, options);
    if (!error.empty()) {
        std::fprintf(stderr, "tannix-winhost: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText, stdout);
        return 0;
    }

    Plugin plugin;
    const std::string loadError = loadPlugin(options.plugin, plugin);
    if (!loadError.empty()) {
        std::fprintf(stderr, "tannix-winhost: %s\n", loadError.c_str());
        return 2;
    }
    reportRecords(plugin);
    for (int index : options.getModules)
        reportGetModule(plugin, index);

    session.options = &options;
    session.plugin = plugin.library;
    session.hostWindow = createHostWindow();
    installStandIns();

    winampVisModule &module = *plugin.module;
    module.hwndParent = session.hostWindow;
    module.hDllInstance = plugin.library;
    module.sRate = 44100;
    module.nCh = 2;

    if (options.config || options.configOnly)
        runConfig(module);
    if (!options.configOnly)
        for (int cycle = 1; cycle <= options.cycles; ++cycle)
            runCycle(module, cycle);

    session.cycle = 0;
    DestroyWindow(session.hostWindow);
    drainQuitMessages();
    Event("unload").yesNo("freed", FreeLibrary(plugin.library) != FALSE).emit();
    return 0;
}
