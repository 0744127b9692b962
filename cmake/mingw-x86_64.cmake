# The 64-bit twin of the plug-in, built from the same sources: it runs under 64-bit Wine, also where the kernel
# runs no 32-bit programs and the shipped DLL cannot run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# libjpeg, built from Debian's sources by scripts/bootstrap, sits beside the MinGW runtime.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 /opt/tannix/mingw/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(TANNIX_OBJDUMP x86_64-w64-mingw32-objdump)
