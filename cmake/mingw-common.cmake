# Shared settings for the mingw-w64 cross builds of wellory.exe. The including
# toolchain file sets WELLORY_MINGW_TRIPLE first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 6.1)

# Debian installs the compilers with a -posix and a -win32 thread model; the
# posix one has the complete C++ thread library. Fall back to the plain name.
find_program(WELLORY_MINGW_CXX NAMES ${WELLORY_MINGW_TRIPLE}-g++-posix ${WELLORY_MINGW_TRIPLE}-g++
             REQUIRED)
find_program(WELLORY_MINGW_CC NAMES ${WELLORY_MINGW_TRIPLE}-gcc-posix ${WELLORY_MINGW_TRIPLE}-gcc
             REQUIRED)
set(CMAKE_CXX_COMPILER ${WELLORY_MINGW_CXX})
set(CMAKE_C_COMPILER ${WELLORY_MINGW_CC})
set(CMAKE_RC_COMPILER ${WELLORY_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${WELLORY_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One executable that runs alone: no libgcc, libstdc++ or winpthread DLL.
# No link time in the PE header, so that a build of the same sources gives
# the same bytes; the stack protector needs its library at link time too.
# (ASLR, high-entropy ASLR and DEP are binutils' defaults.)
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp -fstack-protector-strong")

# GCC 12's -Wrestrict reports false overlaps inside std::string's operator+
# with the mingw-w64 library headers (GCC bug 105329); -Werror would make
# them failures.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict -fstack-protector-strong")
