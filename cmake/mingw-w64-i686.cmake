# Cross-compiles for 32-bit Windows with Debian's mingw-w64 compilers (the
# POSIX-threads variant, for std::thread and std::mutex). Programs are linked
# with the runtime inside them, so that tlumacz.dll and the test programs need
# no compiler DLLs beside them; they run here under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(tlumacz_mingw i686-w64-mingw32)
set(CMAKE_C_COMPILER ${tlumacz_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${tlumacz_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${tlumacz_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${tlumacz_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

find_program(TLUMACZ_WINE wine)
if(NOT TLUMACZ_WINE)
  message(FATAL_ERROR "wine was not found (Debian packages wine, wine32): run scripts/install-deps --windows")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${TLUMACZ_WINE})
