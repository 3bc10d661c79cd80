# The Windows download: the program with its version, icon and manifest, and, made from its
# install rules in the Windows build folder, a ZIP (cpack -G ZIP) and an NSIS installer
# (cpack -G NSIS). Both hold the program, BACA-SAYA.txt, LICENSE.txt and the program's launchers
# with --langkah and with --latihan, in Windows' line ends.
# The installer's script is the project's own: see packaging/windows/NSIS.template.in.

set(windows_dir ${PROJECT_SOURCE_DIR}/packaging/windows)

enable_language(RC)
set(TARVELIMO_WINDOWS_DIR ${windows_dir})
configure_file(${windows_dir}/tarvelimo.manifest.in tarvelimo.manifest @ONLY)
configure_file(${windows_dir}/tarvelimo.rc.in tarvelimo.rc @ONLY)
target_sources(tarvelimo PRIVATE ${PROJECT_BINARY_DIR}/tarvelimo.rc)
# Stripped, and with no time stamp of its build, so that two builds of one commit are the same.
target_link_options(tarvelimo PRIVATE -s -Wl,--no-insert-timestamp)

configure_file(${windows_dir}/BACA-SAYA.txt.in BACA-SAYA.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
# The names of the program started with its working shown and of its practice: of the launchers
# beside the program, which a double-click starts, and of the installer's Start-menu shortcuts.
# Indonesian in every language, as the working and the practice are. Both launchers are made from
# one template, with their option and what it does.
set(steps_name "Tarvelimo dengan langkah")
set(practice_name "Latihan Tarvelimo")
set(launcher_option --langkah)
set(launcher_purpose "setiap hasil diikuti langkah pengerjaannya")
configure_file(${windows_dir}/langkah.cmd.in "${steps_name}.cmd" @ONLY NEWLINE_STYLE CRLF)
set(launcher_option --latihan)
set(launcher_purpose "soal mengubah bilangan, setiap jawaban diperiksa")
configure_file(${windows_dir}/langkah.cmd.in "${practice_name}.cmd" @ONLY NEWLINE_STYLE CRLF)
install(TARGETS tarvelimo RUNTIME DESTINATION .)
install(FILES ${PROJECT_BINARY_DIR}/BACA-SAYA.txt ${PROJECT_BINARY_DIR}/LICENSE.txt
  "${PROJECT_BINARY_DIR}/${steps_name}.cmd" "${PROJECT_BINARY_DIR}/${practice_name}.cmd"
  DESTINATION .)
# The installed files, in the order in which the installer packs and removes them.
set(installed_files tarvelimo.exe BACA-SAYA.txt LICENSE.txt "${steps_name}.cmd"
  "${practice_name}.cmd")
# Where SOURCE_DATE_EPOCH is set (packaging/dist.sh sets it), every installed file carries that
# time rather than its build's, so that the ZIP and the installer of one version are the same
# bytes wherever and whenever they are made.
install(CODE "set(installed_files \"${installed_files}\")")
install(CODE [[
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    foreach(file IN LISTS installed_files)
      execute_process(COMMAND touch -h -d @$ENV{SOURCE_DATE_EPOCH}
        "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${file}" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
]])

# CPack is given every value as it is written here, quotes and backslashes of the installer's
# lines included.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME tarvelimo)
set(CPACK_PACKAGE_VENDOR "The Tarvelimo developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME tarvelimo-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Tarvelimo)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Tarvelimo)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt)

set(CPACK_NSIS_PACKAGE_NAME Tarvelimo)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${windows_dir}/tarvelimo.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME tarvelimo.exe)
# The installer's script is the project's own, packaging/windows/NSIS.template.in, found by CPack
# on the module path; it offers the PATH and a desktop shortcut itself, and the files beside it
# hold its texts and pictures.
list(APPEND CMAKE_MODULE_PATH ${windows_dir})
set(CPACK_TARVELIMO_WINDOWS_DIR ${windows_dir})
set(CPACK_TARVELIMO_STEPS_NAME ${steps_name})
set(CPACK_TARVELIMO_PRACTICE_NAME ${practice_name})
# The installer packs its files one by one, in the order above: CPack's own lists follow the
# order in which the build's file system lists them, which differs between file systems (ext4,
# tmpfs), and so would the installer's bytes.
set(CPACK_TARVELIMO_FILES "")
set(CPACK_TARVELIMO_DELETE_FILES "")
foreach(file IN LISTS installed_files)
  string(APPEND CPACK_TARVELIMO_FILES "  File \"\${INST_DIR}\\${file}\"\n")
  string(APPEND CPACK_TARVELIMO_DELETE_FILES "  Delete \"$INSTDIR\\${file}\"\n")
endforeach()

include(CPack)

# The installer's test reads and clicks its pages with this; it is built only when asked for.
add_executable(window_text EXCLUDE_FROM_ALL tests/window_text_windows.cpp)
target_compile_options(window_text PRIVATE -municode)
target_link_options(window_text PRIVATE -municode -static -s)
target_link_libraries(window_text PRIVATE tarvelimo_options)
