# What `cmake --install` puts under the prefix, and the Debian package CPack builds from it
# (`make package`):
#
#   bin/deduzizo                                   the game
#   share/deduzizo/                                content/ (found as ../share/deduzizo)
#   share/applications/example.deduzizo.DeduzIzo.desktop
#   share/metainfo/example.deduzizo.DeduzIzo.metainfo.xml
#   share/icons/hicolor/{16x16 ... 512x512,scalable}/apps/deduzizo.{png,svg}
#   share/doc/deduzizo/                            README.md and the screenshots of docs/
set(DEDUZIZO_APP_ID example.deduzizo.DeduzIzo)
set(DEDUZIZO_RELEASE_DATE 2027-01-02)  # of the version in project(): the metainfo's release
set(CPACK_PACKAGE_HOMEPAGE_URL "https://deduzizo.example/")

# The icon's PNGs and SVG, drawn at build time from content/icon.json by our own code.
find_package(PkgConfig REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
add_executable(deduzizo_make_icon ${CMAKE_CURRENT_LIST_DIR}/make_icon.cpp)
target_link_libraries(deduzizo_make_icon PRIVATE deduzizo_platform PkgConfig::STB)
set(DEDUZIZO_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
add_custom_command(
  OUTPUT ${DEDUZIZO_ICON_DIR}/scalable/apps/deduzizo.svg ${DEDUZIZO_ICON_DIR}/512x512/apps/deduzizo.png
  COMMAND deduzizo_make_icon ${CMAKE_SOURCE_DIR}/content/icon.json ${DEDUZIZO_ICON_DIR}
  DEPENDS deduzizo_make_icon ${CMAKE_SOURCE_DIR}/content/icon.json
  COMMENT "Drawing the game's icon")
add_custom_target(deduzizo_icons ALL
  DEPENDS ${DEDUZIZO_ICON_DIR}/scalable/apps/deduzizo.svg ${DEDUZIZO_ICON_DIR}/512x512/apps/deduzizo.png)

configure_file(${CMAKE_CURRENT_LIST_DIR}/deduzizo.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${DEDUZIZO_APP_ID}.metainfo.xml @ONLY)

install(TARGETS deduzizo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/deduzizo)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/deduzizo.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${DEDUZIZO_APP_ID}.desktop)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${DEDUZIZO_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${DEDUZIZO_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/deduzizo)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/deduzizo
  FILES_MATCHING PATTERN "screenshot_*.png")

# The package's dependencies: dpkg-shlibdeps names the packages of the shared libraries the
# binary links (libsdl2-2.0-0, libsqlite3-0, ...), as they are called on the Debian that
# builds it; the fonts and the OpenGL driver are loaded by name at run time, so they are
# listed here (the runtime list of scripts/install-deps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME deduzizo)
set(CPACK_PACKAGE_VENDOR "DeduzIzo developers")
set(CPACK_PACKAGE_CONTACT "DeduzIzo developers <games@deduzizo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "third-person collect-and-steal game with AI rivals")
set(CPACK_PACKAGE_DESCRIPTION
  "Buy DeduzIzos from the road, let them earn money in your base, sell them, or steal them
from a rival's base while the rivals patrol, chase you and steal from you in turn; at the
game tables, play the bomb-chip game.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-comfortaa, libgl1-mesa-dri")
include(CPack)
