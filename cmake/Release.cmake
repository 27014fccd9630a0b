# The release of the project's version as CHANGELOG.md names it ("## [2.1] - 2026-12-14"): the
# manual pages and the Debian changelog take its date. A version without its dated section in the
# changelog stops the configuration: a release is written down before it is built. A later release
# is one edit of `project(... VERSION ...)` in the top CMakeLists.txt, plus its sections in
# CHANGELOG.md and in the AppStream metadata (data/org.example.vendrix.metainfo.xml); the test
# app_release checks that they agree.
string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGELOG.md release_line
  REGEX "^## \\[${version_pattern}\\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
if(NOT release_line)
  message(FATAL_ERROR "CHANGELOG.md has no section \"## [${PROJECT_VERSION}] - YYYY-MM-DD\" for the "
    "version set in CMakeLists.txt")
endif()
string(REGEX REPLACE ".* - " "" VENDRIX_RELEASE_DATE "${release_line}")
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md)

# The same day as the Debian changelog writes it (RFC 2822, noon UTC).
execute_process(COMMAND date -u -R -d "${VENDRIX_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE VENDRIX_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
