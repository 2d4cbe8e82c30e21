# PROJECT_VERSION is the one version number: the programs' --version (through
# the wellory_version target), the Windows version resource, the packages and
# the AppStream release. The release date is that of this version's heading
# in CHANGELOG.md, its description the paragraph below that heading.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md WELLORY_RELEASE_HEADING
     REGEX "^## \\[${PROJECT_VERSION}\\] - ")
string(REGEX MATCH "[0-9]+-[0-9]+-[0-9]+" WELLORY_RELEASE_DATE "${WELLORY_RELEASE_HEADING}")
if(NOT WELLORY_RELEASE_DATE)
  message(WARNING "CHANGELOG.md has no heading for version ${PROJECT_VERSION}")
endif()
file(READ ${PROJECT_SOURCE_DIR}/CHANGELOG.md WELLORY_CHANGELOG)
string(REGEX MATCH "\n## \\[${PROJECT_VERSION}\\][^\n]*\n\n([^#][^\n]*(\n[^\n#][^\n]*)*)" _
             "${WELLORY_CHANGELOG}")
string(REGEX REPLACE "[ \n]+" " " WELLORY_RELEASE_SUMMARY "${CMAKE_MATCH_1}")
string(REPLACE "`" "" WELLORY_RELEASE_SUMMARY "${WELLORY_RELEASE_SUMMARY}")
string(REPLACE "&" "&amp;" WELLORY_RELEASE_SUMMARY "${WELLORY_RELEASE_SUMMARY}")
string(REPLACE "<" "&lt;" WELLORY_RELEASE_SUMMARY "${WELLORY_RELEASE_SUMMARY}")

# Who holds the copyright and answers for the packages: the one place for the
# AppStream developer, the Windows LegalCopyright and the packages'
# Maintainer (debian/control and debian/changelog repeat it, written by
# scripts/update-debian-changelog.sh; the release check holds them to it).
# The project has no public home yet, so no address and no web pages: fill
# these in when it has them (and drop the override in
# debian/wellory.lintian-overrides).
set(WELLORY_COPYRIGHT_HOLDER "the Wellory developers")
set(WELLORY_COPYRIGHT_YEARS "2026")
set(WELLORY_MAINTAINER "${WELLORY_COPYRIGHT_HOLDER}")
set(WELLORY_MAINTAINER_ADDRESS "")
set(WELLORY_HOMEPAGE "")
set(WELLORY_BUGTRACKER "")
# Where the guide's pictures (docs/images/) are published, for the AppStream
# screenshots, e.g. https://example.host/wellory/raw/v${PROJECT_VERSION}/docs/images
set(WELLORY_SCREENSHOT_BASE_URL "")

add_library(wellory_version INTERFACE)
target_compile_definitions(wellory_version INTERFACE WELLORY_VERSION="${PROJECT_VERSION}")
