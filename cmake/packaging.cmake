# What a user gets besides the programs, and the packages made of it by CPack:
# the Debian package on Linux, one zip of one folder for each Windows build.
# The web page is zipped from its site folder by scripts/release.sh.
if(EMSCRIPTEN)
  return()
endif()
# The pages for users: the guide, the tool's reference and the replay language.
set(WELLORY_GUIDE ${PROJECT_SOURCE_DIR}/docs/user-guide.md ${PROJECT_SOURCE_DIR}/docs/tool.md
                  ${PROJECT_SOURCE_DIR}/docs/replay.md)
file(GLOB WELLORY_GUIDE_IMAGES ${PROJECT_SOURCE_DIR}/docs/images/*.png)
install(FILES ${WELLORY_GUIDE} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${WELLORY_GUIDE_IMAGES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/images)

set(CPACK_PACKAGE_NAME wellory)
set(CPACK_PACKAGE_VENDOR "the Wellory developers")
set(CPACK_PACKAGE_CONTACT "the Wellory developers <wellory@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "level editor for the tube shapes of the arcade game Tempest")
set(CPACK_PACKAGE_DESCRIPTION
    "Wellory loads an image of Tempest's program ROM 118 or its own TLD work
file, lets the user reshape the sixteen tubes with the mouse, keyboard and
menus, and writes the ROM back with the tables the game derives from the
shapes. wellory-tool, its command-line companion, inspects, renders,
converts, compares, checks and patches the same files.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # wellory.exe, README.md, LICENSE and CHANGELOG.md side by side, the guide
  # under docs/ as README.md links it.
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
                ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(WELLORY_WINDOWS_NAME win64)
  else()
    set(WELLORY_WINDOWS_NAME win32)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME wellory-${PROJECT_VERSION}-${WELLORY_WINDOWS_NAME})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  # Debian's copyright file holds the licence in its machine-readable form.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE WELLORY_LICENCE)
  string(STRIP "${WELLORY_LICENCE}" WELLORY_LICENCE)
  string(REPLACE "\n" "\n " WELLORY_LICENCE " ${WELLORY_LICENCE}")
  string(REPLACE "\n \n" "\n .\n" WELLORY_LICENCE "${WELLORY_LICENCE}")
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/debian/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: wellory

Files: *
Copyright: 2026 the Wellory developers
License: Expat
${WELLORY_LICENCE}
" @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

  find_program(WELLORY_GZIP gzip)
  if(WELLORY_GZIP)
    # The changelog in Debian's form, as a native package carries it.
    set(changelog ${PROJECT_BINARY_DIR}/debian/changelog)
    add_custom_command(
      OUTPUT ${changelog}.gz
      COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DOUTPUT=${changelog}
              -DMAINTAINER=${CPACK_PACKAGE_CONTACT} -P ${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake
      COMMAND ${WELLORY_GZIP} -n -9 -f ${changelog}
      DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake
      VERBATIM)
    add_custom_target(wellory_changelog ALL DEPENDS ${changelog}.gz)
    install(FILES ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION editors)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Qt loads its window-system plugins at run time, so no library names them.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()
include(CPack)
