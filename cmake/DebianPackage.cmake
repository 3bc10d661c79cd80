# The Debian package: the deb preset builds the program with Debian's hardening flags, as
# dpkg-buildflags gives them to a package, and the target deb packs it with
# packaging/debian/build-deb.sh.

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(FATAL_ERROR
    "The Debian package needs dpkg-buildflags and dpkg-shlibdeps: sudo apt-get install dpkg-dev")
endif()
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE debian_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endforeach()
# The folders of this build leave no trace in the program, wherever it is built.
string(APPEND CMAKE_CXX_FLAGS " ${debian_CPPFLAGS} ${debian_CXXFLAGS}"
  " -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${debian_LDFLAGS}")

add_custom_target(deb
  COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/debian/build-deb.sh ${PROJECT_BINARY_DIR}
          ${PROJECT_VERSION}
  DEPENDS tarvelimo
  COMMENT "The Debian package")
