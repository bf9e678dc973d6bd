# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads).
# Use: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/MingwW64Toolchain.cmake -DPLIM_WINDOWS_DEPS=<prefix>
# where <prefix> holds the static libraries scripts/install-deps-windows built.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 10.0)
# AMD64 is what Windows itself reports; libjpeg-turbo picks its SIMD code from it.
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(PLIM_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PLIM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PLIM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PLIM_MINGW_TRIPLE}-windres)

# Libraries and headers come from the MinGW sysroot and the cross-built prefix
# only; programs (juceaide, nasm) are the build machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${PLIM_MINGW_TRIPLE})
if(PLIM_WINDOWS_DEPS)
    list(APPEND CMAKE_FIND_ROOT_PATH "${PLIM_WINDOWS_DEPS}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The toolchain file is read again for every try_compile: pass the prefix on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PLIM_WINDOWS_DEPS)

# No MinGW runtime DLLs to ship: libgcc, libstdc++ and winpthread go into each binary.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
