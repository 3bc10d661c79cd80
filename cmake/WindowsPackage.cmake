# The Windows download: the program with its version, icon and manifest, and, made from its
# install rules in the Windows build folder, a ZIP (cpack -G ZIP) and an NSIS installer
# (cpack -G NSIS). Both hold the program, BACA-SAYA.txt and LICENSE.txt, in Windows' line ends.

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
install(TARGETS tarvelimo RUNTIME DESTINATION .)
install(FILES ${PROJECT_BINARY_DIR}/BACA-SAYA.txt ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)

set(CPACK_PACKAGE_NAME tarvelimo)
set(CPACK_PACKAGE_VENDOR "The Tarvelimo developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME tarvelimo-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Tarvelimo)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Tarvelimo)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt)

set(CPACK_NSIS_PACKAGE_NAME Tarvelimo)
set(CPACK_NSIS_DISPLAY_NAME Tarvelimo)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${windows_dir}/tarvelimo.ico)
set(CPACK_NSIS_MUI_UNIICON ${windows_dir}/tarvelimo.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME tarvelimo.exe)
# A console program: its shortcut opens it in a console window of its own.
set(CPACK_NSIS_MENU_LINKS tarvelimo.exe Tarvelimo BACA-SAYA.txt "Baca saya")
set(CPACK_NSIS_MODIFY_PATH ON)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)

include(CPack)
