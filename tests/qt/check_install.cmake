# Installs the build into a scratch prefix and checks that the editor comes
# with its desktop entry and icon. Run with -DBUILD=... -DPREFIX=...
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed: ${result}")
endif()
foreach(f bin/wellory share/applications/org.wellory.Wellory.desktop
          share/icons/hicolor/256x256/apps/wellory.png
          share/icons/hicolor/48x48/apps/wellory.png
          share/icons/hicolor/scalable/apps/wellory.svg)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(STRINGS "${PREFIX}/share/applications/org.wellory.Wellory.desktop" entry)
foreach(line "Type=Application" "Name=Wellory" "Exec=wellory %f" "Icon=wellory")
  list(FIND entry "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "desktop entry lacks '${line}'")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
