# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix-thread
# compilers: std::thread needs them). The libraries built for Windows live in
# one prefix, given as KALIDOR_WIN64_PREFIX (a cache variable or the
# environment); scripts/windows.sh makes it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(KALIDOR_WIN64_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KALIDOR_WIN64_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KALIDOR_WIN64_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KALIDOR_WIN64_TRIPLE}-windres)

if(NOT KALIDOR_WIN64_PREFIX AND DEFINED ENV{KALIDOR_WIN64_PREFIX})
    set(KALIDOR_WIN64_PREFIX $ENV{KALIDOR_WIN64_PREFIX})
endif()
# try_compile projects read this file again and need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KALIDOR_WIN64_PREFIX)

# The prefix first: Debian's mingw-w64 folder may hold a zlib of its own.
set(CMAKE_FIND_ROOT_PATH /usr/${KALIDOR_WIN64_TRIPLE})
if(KALIDOR_WIN64_PREFIX)
    list(PREPEND CMAKE_FIND_ROOT_PATH ${KALIDOR_WIN64_PREFIX})
    list(APPEND CMAKE_PREFIX_PATH ${KALIDOR_WIN64_PREFIX})
    # pkg-config sees the Windows libraries only, never the host's.
    set(ENV{PKG_CONFIG_LIBDIR} ${KALIDOR_WIN64_PREFIX}/lib/pkgconfig)
    set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's tools (moc, rcc, uic) are the host's, from Debian's Qt of the same
# version; Debian keeps their CMake files under the multiarch folder.
set(QT_HOST_PATH /usr CACHE PATH "The host's Qt, whose tools the cross build runs")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "The host Qt's CMake files")

# Tests and tools built here run under Wine.
find_program(KALIDOR_WINE wine)
if(KALIDOR_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${KALIDOR_WINE})
endif()
