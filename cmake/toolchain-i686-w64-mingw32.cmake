# Cross build for 32-bit x86 Windows with mingw-w64 (GCC, posix threads, so
# std::thread and std::mutex exist), linked fully static so that the
# executables need no DLLs besides the system's own.
#
# Third-party libraries (libsodium, nettle, GoogleTest) are looked up in the
# prefix that scripts/build_windows_deps.sh fills: $FCMP_WIN32_DEPS if set,
# else build/win32-deps/prefix in this source tree.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(FCMP_CROSS_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${FCMP_CROSS_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FCMP_CROSS_TRIPLE}-g++-posix)

if(DEFINED ENV{FCMP_WIN32_DEPS})
  set(FCMP_WIN32_DEPS $ENV{FCMP_WIN32_DEPS})
else()
  get_filename_component(FCMP_WIN32_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build/win32-deps/prefix ABSOLUTE)
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${FCMP_CROSS_TRIPLE} ${FCMP_WIN32_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Test programs run under Wine when an emulator wrapper is configured
# (scripts/wine_exec.sh, which expects WINEPREFIX and friends set up by
# scripts/test_windows.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine_exec.sh)
