# The manual pages, written in docs/man/, with the version and its release
# date filled in, compressed with gzip -n (no name or time stamp, so the
# bytes depend only on the text) and installed into section 1.
find_program(WELLORY_GZIP gzip)
# Sanitizer and fuzz builds leave them out: their programs are for testing.
if(WELLORY_GZIP AND NOT CMAKE_CROSSCOMPILING AND NOT WELLORY_SANITIZE AND NOT WELLORY_BUILD_FUZZ)
  set(WELLORY_MAN_PAGES ON)
else()
  set(WELLORY_MAN_PAGES OFF)
endif()

function(wellory_man_page target)
  if(NOT WELLORY_MAN_PAGES)
    return()
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${target}.1)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${target}.1.in ${page} @ONLY)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${WELLORY_GZIP} -n -9 -k -f ${page}
    DEPENDS ${page}
    COMMENT "Manual page ${target}.1"
    VERBATIM)
  add_custom_target(${target}_man_page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
