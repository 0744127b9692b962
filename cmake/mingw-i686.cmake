# The shipped plug-in: 32-bit Windows, MinGW-w64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
# libjpeg, built from Debian's sources by scripts/bootstrap, sits beside the MinGW runtime.
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32 /opt/tannix/mingw/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(TANNIX_OBJDUMP i686-w64-mingw32-objdump)
