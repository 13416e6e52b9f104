# Installation, the Debian package and the operator's manual.
#
# Installed layout (prefix /usr):
#   lib/orvane/orvane, lib/orvane/orvane-initdb   the program and the fresh-database tool, in a folder of their own
#   lib/orvane/help/                              the operator's manual, found beside the program
#   lib/orvane/data -> /var/lib/orvane            the program reads data/ beside itself; the package points it at
#                                                 the machine's data folder, made by postinst (never by the package)
#   bin/orvane -> ../lib/orvane/orvane            the launcher
#   share/applications/orvane.desktop, share/icons/hicolor/scalable/apps/orvane.svg

set(ORVANE_VERSION 1.1.0)
set(ORVANE_DATA_FOLDER /var/lib/orvane)

# The manual beside build/orvane, so the build folder's program finds it as the installed one does.
add_custom_target(orvane_help ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/help ${CMAKE_CURRENT_BINARY_DIR}/help
  COMMENT "Copying the operator's manual beside the program")

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "Install prefix" FORCE)
endif()
install(TARGETS orvane orvane-initdb RUNTIME DESTINATION lib/orvane)
install(DIRECTORY help/ DESTINATION lib/orvane/help)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/packaging)
file(CREATE_LINK ${ORVANE_DATA_FOLDER} ${CMAKE_CURRENT_BINARY_DIR}/packaging/data SYMBOLIC)
file(CREATE_LINK ../lib/orvane/orvane ${CMAKE_CURRENT_BINARY_DIR}/packaging/orvane SYMBOLIC)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/data DESTINATION lib/orvane)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/orvane DESTINATION bin)
install(FILES packaging/orvane.desktop DESTINATION share/applications)
install(FILES packaging/orvane.svg DESTINATION share/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VERSION ${ORVANE_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_CONTACT "Orvane developers <orvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Disc rental shop counter (音像租赁管理系统)")
set(CPACK_PACKAGE_DESCRIPTION "Runs the counter of a shop that rents out CD, VCD and DVD titles: the disc \
catalogue with stock, rental sheets for walk-in customers and members, member schemes, operators with rights levels, \
overdue lists and statistics, over one encrypted database in ${ORVANE_DATA_FOLDER}, shared by the members of group \
orvane.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE ORVANE_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)
if(NOT ORVANE_DEB_ARCH)
  set(ORVANE_DEB_ARCH amd64)
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ORVANE_DEB_ARCH})
set(CPACK_DEBIAN_FILE_NAME orvane_${ORVANE_VERSION}_${ORVANE_DEB_ARCH}.deb)
# The libraries the programs link are read from the binaries (dpkg-shlibdeps, Debian 12's package names); besides
# them a Qt window needs the platform plugin, Qt's own dialogs speak Chinese from the translations, the screens need a
# font with the Chinese characters, and postinst uses addgroup.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-noto-cjk, adduser")
# 帮助文档 opens the manual through xdg-open in a web browser.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, firefox-esr | www-browser")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/packaging/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
include(CPack)

if(ORVANE_BUILD_TESTS)
  add_test(NAME package.deb_installs_its_files_and_keeps_the_data
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/packaging/test-package.sh ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(package.deb_installs_its_files_and_keeps_the_data PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  add_test(NAME help.pages_linked_and_present COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/check-help.sh
           ${CMAKE_CURRENT_SOURCE_DIR}/help)
endif()
