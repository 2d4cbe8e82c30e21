# PROJECT_VERSION is the one version number: the programs' --version (through
# the wellory_version target), the Windows version resource, the packages and
# the AppStream release. The release date is that of this version's heading
# in CHANGELOG.md.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md WELLORY_RELEASE_HEADING
     REGEX "^## \\[${PROJECT_VERSION}\\] - ")
string(REGEX MATCH "[0-9]+-[0-9]+-[0-9]+" WELLORY_RELEASE_DATE "${WELLORY_RELEASE_HEADING}")
if(NOT WELLORY_RELEASE_DATE)
  message(WARNING "CHANGELOG.md has no heading for version ${PROJECT_VERSION}")
endif()

add_library(wellory_version INTERFACE)
target_compile_definitions(wellory_version INTERFACE WELLORY_VERSION="${PROJECT_VERSION}")
