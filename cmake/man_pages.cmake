# Manual pages made from the programs' own --help and --version by help2man,
# compressed with gzip -n (no name or time stamp, so the bytes depend only on
# the text) and installed into section 1.
find_program(WELLORY_HELP2MAN help2man)
find_program(WELLORY_GZIP gzip)
# Sanitizer builds leave them out: the programs there are for testing, and a
# help text printed on the way out of a sanitized program may report leaks.
if(WELLORY_HELP2MAN AND WELLORY_GZIP AND NOT CMAKE_CROSSCOMPILING AND NOT WELLORY_SANITIZE
   AND NOT WELLORY_BUILD_FUZZ)
  set(WELLORY_MAN_PAGES ON)
else()
  set(WELLORY_MAN_PAGES OFF)
endif()

function(wellory_man_page target description)
  if(NOT WELLORY_MAN_PAGES)
    return()
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${target}.1)
  # No display: the programs answer --help and --version without one.
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
            ${WELLORY_HELP2MAN} --no-info --name=${description} --output=${page}
            $<TARGET_FILE:${target}>
    COMMAND ${WELLORY_GZIP} -n -9 -f ${page}
    DEPENDS ${target}
    COMMENT "Manual page ${target}.1"
    VERBATIM)
  add_custom_target(${target}_man_page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
