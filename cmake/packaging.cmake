# What a user gets besides the programs: the guide with its pictures, and on
# Windows the documents as CRLF text files with .txt names, so that a double
# click opens them, beside wellory.exe. scripts/release.sh zips the Windows
# installs and builds the Debian package from debian/.
if(EMSCRIPTEN)
  return()
endif()
# The pages for users: the guide, the tool's reference and the replay language.
set(WELLORY_GUIDE ${PROJECT_SOURCE_DIR}/docs/user-guide.md ${PROJECT_SOURCE_DIR}/docs/tool.md
                  ${PROJECT_SOURCE_DIR}/docs/replay.md)
file(GLOB WELLORY_GUIDE_IMAGES ${PROJECT_SOURCE_DIR}/docs/images/*.png)
install(FILES ${WELLORY_GUIDE_IMAGES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/images)
if(NOT WIN32)
  install(FILES ${WELLORY_GUIDE} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  return()
endif()

# The libraries linked into wellory.exe whose licences ask for their notice.
set(WELLORY_WINDOWS_NOTICES
    ${PROJECT_SOURCE_DIR}/third-party/winpthreads.txt ${PROJECT_SOURCE_DIR}/third-party/mingw-w64-runtime.txt
    ${PROJECT_SOURCE_DIR}/third-party/zlib.txt)
set(text_files "")
function(wellory_windows_text output)
  set(path ${PROJECT_BINARY_DIR}/windows-text/${output})
  string(REPLACE ";" "\\;" inputs "${ARGN}")
  add_custom_command(
    OUTPUT ${path}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${path} -DINPUTS=${inputs} -DCRLF=ON -P
            ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/text_file.cmake
    DEPENDS ${ARGN} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/text_file.cmake
    VERBATIM)
  set(text_files ${text_files} ${path} PARENT_SCOPE)
endfunction()
wellory_windows_text(README.txt ${PROJECT_SOURCE_DIR}/README.md)
wellory_windows_text(LICENSE.txt ${PROJECT_SOURCE_DIR}/LICENSE)
wellory_windows_text(CHANGELOG.txt ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
wellory_windows_text(THIRD-PARTY-NOTICES.txt ${WELLORY_WINDOWS_NOTICES})
install(FILES ${text_files} DESTINATION ${CMAKE_INSTALL_BINDIR})
set(top_files ${text_files})
set(text_files "")
foreach(page IN LISTS WELLORY_GUIDE)
  get_filename_component(name ${page} NAME_WE)
  wellory_windows_text(docs/${name}.txt ${page})
endforeach()
install(FILES ${text_files} DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_custom_target(wellory_windows_text ALL DEPENDS ${top_files} ${text_files})

