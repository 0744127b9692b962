// platform_win32.cpp — the operating-system services on Windows: thin wrappers over the Win32 calls.
#include "platform/platform.h"

#include <windows.h>

namespace platform {

uint32_t tickCount() { return GetTickCount(); }

bool counterFrequency(int64_t &perSecond) {
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart == 0)
        return false;
    perSecond = frequency.QuadPart;
    return true;
}

int64_t counterValue() {
    LARGE_INTEGER value;
    QueryPerformanceCounter(&value);
    return value.QuadPart;
}

void *glProc(const char *name) { return reinterpret_cast<void *>(wglGetProcAddress(name)); }

int showMessage(void *owner, const char *text, const char *caption, unsigned style) {
    return MessageBoxA(static_cast<HWND>(owner), text, caption, style);
}

std::string libraryDirectory(void *module) {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(static_cast<HMODULE>(module), path, MAX_PATH);
    // A path cut short by the buffer is no path at all.
    if (length == 0 || length >= MAX_PATH)
        return "";
    std::string full(path, length);
    return full.substr(0, full.rfind('\\') + 1);
}

std::string settingsFile(void *module) { return libraryDirectory(module) + "plugin.ini"; }

int profileInt(const std::string &path, const char *section, const char *key, int def) {
    return int(GetPrivateProfileIntA(section, key, def, path.c_str()));
}

} // namespace platform
