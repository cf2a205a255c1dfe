# What `cpack` puts in the Debian package: the game, its icon (drawn by neonharbor-icon), the
# menu entry and the AppStream metadata. Everything the game needs at run time is built into
# the binary, so there is no data folder to ship.
include(GNUInstallDirs)

set(NH_APP_ID "io.github.neonharbor.NeonHarbor")
set(NH_ICON_PNG ${CMAKE_BINARY_DIR}/neonharbor.png)
add_custom_command(OUTPUT ${NH_ICON_PNG}
                   COMMAND neonharbor-icon ${NH_ICON_PNG} 256
                   DEPENDS neonharbor-icon
                   COMMENT "Drawing the icon")
add_custom_target(nh_icon ALL DEPENDS ${NH_ICON_PNG})

string(TIMESTAMP NH_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(${CMAKE_SOURCE_DIR}/packaging/metainfo.xml.in ${CMAKE_BINARY_DIR}/${NH_APP_ID}.metainfo.xml @ONLY)

install(TARGETS neonharbor RUNTIME DESTINATION games COMPONENT game)
install(FILES packaging/neonharbor.desktop DESTINATION share/applications RENAME ${NH_APP_ID}.desktop
        COMPONENT game)
install(FILES ${NH_ICON_PNG} DESTINATION share/icons/hicolor/256x256/apps COMPONENT game)
install(FILES ${CMAKE_BINARY_DIR}/${NH_APP_ID}.metainfo.xml DESTINATION share/metainfo COMPONENT game)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME neonharbor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Neon Harbor developers")
set(CPACK_PACKAGE_CONTACT "Neon Harbor developers <neonharbor@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "third-person action game in an open harbour city")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Punch, kick, shoot five guns, fly, swim, and drive cars, bikes, a helicopter and a tank\n\
through an open harbour city. Missions arrive as phone calls with spoken lines and\n\
subtitles; enemies, civilians, police and traffic fill the streets; the cash you earn\n\
buys outfits, guns and characters.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time rather than linked, so dpkg-shlibdeps cannot see them: the GL and EGL
# drivers libepoxy opens, the font the UI draws with, the voice data and the command speech runs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgl1-mesa-dri, fonts-dejavu-core, espeak-ng-data, espeak-ng")
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
include(CPack)
