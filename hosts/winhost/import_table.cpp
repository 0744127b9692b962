// import_table.cpp — a walk over the PE import descriptors of a module mapped by the loader: the name table
// (OriginalFirstThunk) says which function each slot of the address table (FirstThunk) holds.
#include "import_table.h"

#include <cstring>

namespace {

// Finds a function by name in a mapped module's import tables and overwrites its address slots.
// patchImport() walks the descriptors, one for each imported DLL entry, and patchDescriptor()
// walks the name and address tables of those that match. Locations in these tables are offsets
// from the module's base, which at() turns into pointers.
template <typename T> T *at(HMODULE module, DWORD rva) {
    return reinterpret_cast<T *>(reinterpret_cast<BYTE *>(module) + rva);
}

const IMAGE_IMPORT_DESCRIPTOR *importDescriptors(HMODULE module) {
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(module);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE)
        return nullptr;
    const auto *nt = at<const IMAGE_NT_HEADERS>(module, DWORD(dos->e_lfanew));
    if (nt->Signature != IMAGE_NT_SIGNATURE)
        return nullptr;
    const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0 || imports.Size == 0)
        return nullptr;
    return at<const IMAGE_IMPORT_DESCRIPTOR>(module, imports.VirtualAddress);
}

// The page of the slot may be read-only, so it is made writable for the store and then given back
// its former protection. The last call passes oldProtection again because VirtualProtect requires
// somewhere to put the previous value.
void writeSlot(ULONG_PTR *slot, void *replacement) {
    DWORD oldProtection = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &oldProtection);
    *slot = reinterpret_cast<ULONG_PTR>(replacement);
    VirtualProtect(slot, sizeof *slot, oldProtection, &oldProtection);
}

bool patchDescriptor(HMODULE module, const IMAGE_IMPORT_DESCRIPTOR &descriptor, const char *functionName,
                     void *replacement) {
    // Without a name table the address table holds only addresses, and nothing says which is which.
    if (descriptor.OriginalFirstThunk == 0)
        return false;
    const auto *names = at<const IMAGE_THUNK_DATA>(module, descriptor.OriginalFirstThunk);
    auto *slots = at<IMAGE_THUNK_DATA>(module, descriptor.FirstThunk);
    bool patched = false;
    // Both pointers advance together, even past skipped entries, because entry i of one table
    // describes slot i of the other. A zero entry ends the names.
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
        // An ordinal import holds a number instead of the offset of a name, so it must not reach
        // the lookup below.
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
            continue;
        const auto *byName = at<const IMAGE_IMPORT_BY_NAME>(module, DWORD(names->u1.AddressOfData));
        if (std::strcmp(reinterpret_cast<const char *>(byName->Name), functionName) != 0)
            continue;
        writeSlot(reinterpret_cast<ULONG_PTR *>(&slots->u1.Function), replacement);
        patched = true;
    }
    return patched;
}

} // namespace

bool patchImport(HMODULE module, const char *dllName, const char *functionName, void *replacement) {
    const IMAGE_IMPORT_DESCRIPTOR *descriptor = importDescriptors(module);
    if (!descriptor)
        return false;
    bool patched = false;
    for (; descriptor->Name != 0; ++descriptor) {
        // The call stands before the || so that an earlier success does not skip a later
        // descriptor for the same DLL.
        if (_stricmp(at<const char>(module, descriptor->Name), dllName) == 0)
            patched = patchDescriptor(module, *descriptor, functionName, replacement) || patched;
    }
    return patched;
}
