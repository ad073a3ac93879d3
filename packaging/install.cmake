# Install layout: one program folder, <prefix>/lib/quorvane, holding the
# executable and "Samples" (the program looks for its optional files beside
# itself), a <prefix>/bin/quorvane link into it, the desktop entry, the icon
# in the hicolor theme, the MIME type of .lit files and their thumbnailer,
# the manual page and the bash completion.
include(GNUInstallDirs)

set(QUORVANE_PROGRAM_DIR "lib/quorvane" CACHE STRING "Program folder, relative to the prefix")

install(TARGETS quorvane RUNTIME DESTINATION "${QUORVANE_PROGRAM_DIR}")
install(FILES ${QUORVANE_SAMPLE_BOOKS} DESTINATION "${QUORVANE_PROGRAM_DIR}/Samples")
file(RELATIVE_PATH quorvane_link_target "/${CMAKE_INSTALL_BINDIR}" "/${QUORVANE_PROGRAM_DIR}/quorvane")
install(CODE "
  set(bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bindir}\")
  file(CREATE_LINK \"${quorvane_link_target}\" \"\${bindir}/quorvane\" SYMBOLIC)
  message(STATUS \"Installing: \${bindir}/quorvane -> ${quorvane_link_target}\")
")

configure_file("${CMAKE_SOURCE_DIR}/packaging/quorvane.desktop.in" "${CMAKE_BINARY_DIR}/quorvane.desktop" COPYONLY)
install(FILES "${CMAKE_BINARY_DIR}/quorvane.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/quorvane-mime.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages"
        RENAME quorvane.xml)
# File managers show LIT covers through the headless --thumbnail.
install(FILES "${CMAKE_SOURCE_DIR}/packaging/quorvane.thumbnailer" DESTINATION "${CMAKE_INSTALL_DATADIR}/thumbnailers")
install(FILES "${CMAKE_SOURCE_DIR}/resources/icon/quorvane.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
foreach(size 16 32 48 64 128 256)
  install(FILES "${CMAKE_SOURCE_DIR}/resources/icon/quorvane-${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME quorvane.png)
endforeach()

# The manual page goes in compressed, as Debian wants it; -n leaves out the name
# and time stamp so that the package is the same from build to build.
set(quorvane_manual "${CMAKE_SOURCE_DIR}/packaging/quorvane.1")
find_program(QUORVANE_GZIP gzip)
if(QUORVANE_GZIP)
  set(quorvane_manual_gz "${CMAKE_BINARY_DIR}/man/quorvane.1.gz")
  add_custom_command(OUTPUT "${quorvane_manual_gz}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/man"
    COMMAND ${CMAKE_COMMAND} -E copy "${quorvane_manual}" "${CMAKE_BINARY_DIR}/man/quorvane.1"
    COMMAND "${QUORVANE_GZIP}" -9nf "${CMAKE_BINARY_DIR}/man/quorvane.1"
    DEPENDS "${quorvane_manual}"
    COMMENT "Compressing the manual page" VERBATIM)
  add_custom_target(quorvane_manual ALL DEPENDS "${quorvane_manual_gz}")
  install(FILES "${quorvane_manual_gz}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
else()
  install(FILES "${quorvane_manual}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endif()

# The bash completion, written by the build from the command's option table;
# bash-completion loads it the first time "quorvane" is completed.
set(quorvane_completion "${CMAKE_BINARY_DIR}/completions/quorvane")
add_custom_command(OUTPUT "${quorvane_completion}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/completions"
  COMMAND write_completion "${quorvane_completion}"
  DEPENDS write_completion
  COMMENT "Writing the bash completion" VERBATIM)
add_custom_target(quorvane_completion ALL DEPENDS "${quorvane_completion}")
install(FILES "${quorvane_completion}" DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions")

# cpack -G DEB
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "Quorvane")
set(CPACK_PACKAGE_CONTACT "${QUORVANE_SUPPORT_ADDRESS}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Converts LIT e-books to PDF in batches")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quorvane developers <${QUORVANE_SUPPORT_ADDRESS}>")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libstdc++6 (>= 12), libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6dbus6 (>= 6.4), libqt6sql6-sqlite (>= 6.4), libzip4 (>= 1.7), fonts-liberation, calibre")
# Titles in other scripts (Japanese, Chinese, Korean) need a font that has them;
# Qt's own dialogs speak the user's language with Qt's translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Fill a job list from a file dialog, a folder tree or drag and drop, choose
where the results go, and get one PDF per book. The conversion is done by
calibre's ebook-convert.")
include(CPack)
