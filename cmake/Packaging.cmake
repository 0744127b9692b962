# Packaging.cmake — what `cmake --install` puts where for the two Linux programs, and the Debian package
# cpack makes of it. Only the programs and what they read at run time are installed: the Pelagor folder and
# the shipped plugin.ini in share/tannix (found there from bin/ through ../share/tannix), the desktop entry
# and the icon. Tests, benchmarks, fuzz targets and the asset generator stay in the build folder.
install(TARGETS tannix tannix-render RUNTIME DESTINATION bin)
install(FILES ${tannix_asset_files} DESTINATION share/tannix/Pelagor)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/plugin.ini DESTINATION share/tannix)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tannix.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tannix.svg DESTINATION share/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tannix)
set(CPACK_PACKAGE_VENDOR "Tannix developers")
set(CPACK_PACKAGE_CONTACT "Tannix developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music visualiser: a ring of OpenGL scenes that follow the music")
set(CPACK_PACKAGE_DESCRIPTION
    "tannix plays music files, the built-in demo track or what the computer plays, and shows a ring of \
hand-made OpenGL scenes that follow it. tannix-render renders the same scenes offscreen to a video, PNG \
frames or a contact sheet.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the libraries the programs link: the renderer's video output runs the ffmpeg program, the overlay
# text is drawn with the Liberation fonts, read from their files, and SDL opens libGL itself at run time
# for the player's OpenGL window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg, fonts-liberation, libgl1")
include(CPack)
