// import_table.h — redirects a loaded module's calls to one imported function, by rewriting its slot in the
// module's import address table. Only calls that go through the table are caught: a function the module
// looks up with GetProcAddress, or reaches through another DLL, is not.
#pragma once

#include <windows.h>

// Points every import of dllName!functionName in module at replacement. DLL names compare without regard
// to case (the linker writes "USER32.dll"); imports by ordinal are skipped. False when there was none.
bool patchImport(HMODULE module, const char *dllName, const char *functionName, void *replacement);
