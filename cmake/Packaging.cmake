# Packaging.cmake — what `cmake --install` puts where for the two Linux programs, and the Debian package
# cpack makes of it. Only the programs and what they read at run time are installed: the Pelagor folder and
# the shipped plugin.ini in share/tannix (found there from bin/ through ../share/tannix), the desktop entry
# and the icon; beside them what Debian asks of a package: a manual page for each program, made from its
# --help at build time, and the copyright file and changelog in share/doc/tannix. Tests, benchmarks, fuzz
# targets and the asset generator stay in the build folder.

# Who answers for the package: its Maintainer field, the changelog's signature and the copyright file's
# contact. The default is a placeholder of ours until the project has an address of its own.
set(TANNIX_MAINTAINER "Tannix developers <tannix@tannix.example.org>"
    CACHE STRING "The Debian package's maintainer, \"Name <address>\"")
# The package installs under /usr, and its manual pages name the files there.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

install(TARGETS tannix tannix-render RUNTIME DESTINATION bin)
# The GStreamer element, in GStreamer's plugin folder under the prefix (the one GStreamer searches for the
# package's /usr); it finds the data folder from there.
install(TARGETS gsttannix LIBRARY DESTINATION ${TANNIX_GST_PLUGIN_DESTINATION})
# Debian strips the compiler's notes along with the symbols; cpack's strip keeps them.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(program tannix tannix-render)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/\${program}\" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TANNIX_GST_PLUGIN_DESTINATION}/libgsttannix.so\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()")
install(FILES ${tannix_asset_files} DESTINATION share/tannix/Pelagor)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/plugin.ini DESTINATION share/tannix)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tannix.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tannix.svg DESTINATION share/icons/hicolor/scalable/apps)

# The copyright file and the changelog, signed by the maintainer. The changelog's first entry names the
# version this package is, and a new version needs an entry of its own on top; its date is the manual pages'
# date too, so that a page made from the same sources on another day reads the same.
set(packaging_dir ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${packaging_dir}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${packaging_dir}/changelog @ONLY)
foreach(field Version Timestamp)
    execute_process(COMMAND dpkg-parsechangelog -l ${packaging_dir}/changelog -S ${field}
        OUTPUT_VARIABLE changelog_${field} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endforeach()
if(NOT changelog_Version STREQUAL PROJECT_VERSION)
    message(WARNING "packaging/changelog.in begins with version ${changelog_Version}, the project is "
                    "${PROJECT_VERSION}: give the new version its entry")
endif()
find_program(GZIP gzip REQUIRED)
# Debian's compression for documentation: the best, and without the file's name and time.
add_custom_command(OUTPUT ${packaging_dir}/changelog.gz
    COMMAND ${GZIP} -9n --keep --force ${packaging_dir}/changelog
    DEPENDS ${packaging_dir}/changelog
    VERBATIM)

# The manual pages: each program's --help text through help2man, remade whenever the program is.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(HELP2MAN help2man REQUIRED)
set(man_pages "")
function(tannix_man_page program whatis other)
    set(page ${packaging_dir}/man/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_dir}/man
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${changelog_Timestamp}
            ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/packaging/man/make_man_page.py $<TARGET_FILE:${program}>
            ${page} --name ${whatis} --version ${PROJECT_VERSION} "--source=Tannix ${PROJECT_VERSION}"
            --include ${packaging_dir}/man/files.h2m --see-also ${other} --help2man ${HELP2MAN}
        COMMAND ${GZIP} -9n --force ${page}
        DEPENDS ${program} ${CMAKE_SOURCE_DIR}/packaging/man/make_man_page.py ${packaging_dir}/man/files.h2m
        VERBATIM)
    set(man_pages ${man_pages} ${page}.gz PARENT_SCOPE)
endfunction()
# What the pages' FILES say beyond the --help text: where the package puts the files the programs read.
configure_file(${CMAKE_SOURCE_DIR}/packaging/man/files.h2m.in ${packaging_dir}/man/files.h2m @ONLY)
tannix_man_page(tannix "play music and watch the Tannix visualisation follow it" tannix-render)
tannix_man_page(tannix-render "render the Tannix visualisation of music to a video, frames or a contact sheet"
                tannix)
add_custom_target(tannix_package_docs ALL DEPENDS ${man_pages} ${packaging_dir}/changelog.gz)

install(FILES ${man_pages} DESTINATION share/man/man1)
install(FILES ${packaging_dir}/copyright ${packaging_dir}/changelog.gz DESTINATION share/doc/tannix)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tannix)
set(CPACK_PACKAGE_VENDOR "Tannix developers")
set(CPACK_PACKAGE_CONTACT "${TANNIX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music visualiser: a ring of OpenGL scenes that follow the music")
# Debian shows the description as it is written: lines under 80 characters, an empty line between paragraphs.
set(CPACK_PACKAGE_DESCRIPTION
    "Tannix shows a ring of 29 hand-made OpenGL scenes, 40 seconds each, that
follow the music, steered from the keyboard.

tannix plays music files (WAV, FLAC, Ogg Vorbis and Opus, MP3, M4A and more),
the built-in demo track or whatever the computer plays, and shows the scenes in
a window or fullscreen. tannix-render renders the same scenes offscreen, frame
by frame, to an H.264 video with the music's sound, to PNG frames or to one
picture of every scene. The GStreamer element tannix shows them in any player
that offers visualisations, and in gst-launch-1.0 pipelines.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the libraries the programs link: the renderer's video output runs the ffmpeg program, the overlay
# text is drawn with the Liberation fonts, read from their files, and SDL opens libGL itself at run time
# for the player's OpenGL window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg, fonts-liberation, libgl1")
include(CPack)
