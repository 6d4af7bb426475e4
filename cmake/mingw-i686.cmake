# Cross build for Windows i686 with MinGW-w64 (the -posix compilers, which
# have std::mutex and std::thread).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Windows test programs run under the 32-bit Wine loader (through QEMU's
# user emulation where the kernel runs no i386 program itself), which
# passes their exit code on. Not /usr/bin/wine: it picks a loader itself.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
