# Fails unless the newest entry of CHANGELOG, the Debian package's changelog, is for VERSION, the
# version that CMake's project() gives the program and its manual page.
# Usage: cmake -DCHANGELOG=debian/changelog -DVERSION=1.0.0 -P changelog_version.cmake
file(STRINGS "${CHANGELOG}" newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^tarvelimo \\(([^)]+)\\) ")
  message(FATAL_ERROR "${CHANGELOG} does not open with an entry of tarvelimo: ${newest}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "${CHANGELOG} is at version ${CMAKE_MATCH_1} and CMake at ${VERSION}: "
                      "add an entry, for example with dch -v ${VERSION}")
endif()
