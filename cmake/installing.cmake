# Where `cmake --install` puts things: the GNU layout (the Windows presets
# put the program and its documents at the top of one folder instead).
# Stripping happens at install time (`cmake --install --strip`, and CPack).
include(GNUInstallDirs)
# Installed directories are 0755 whatever the umask of the one who packages.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(${CMAKE_CURRENT_LIST_DIR}/man_pages.cmake)
