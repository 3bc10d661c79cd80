# The program and its manual page, installed where a Unix system keeps them.
include(GNUInstallDirs)
install(TARGETS tarvelimo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
configure_file(man/tarvelimo.1.in man/tarvelimo.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/man/tarvelimo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
