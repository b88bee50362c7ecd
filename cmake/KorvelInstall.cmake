# SPDX-License-Identifier: GPL-2.0-or-later
# What `cmake --install` puts where, and the Debian package CPack makes of it
# (scripts/package.sh). Everything installed that is not a program is made
# from the sources here: manuals with the version filled in and compressed,
# the menu entry, the AppStream description, the icons and the samples.

set(KORVEL_APP_ID org.korvel.korvel)
set(KORVEL_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(KORVEL_GENERATED ${CMAKE_BINARY_DIR}/packaging)

find_program(GZIP_PROGRAM gzip REQUIRED)

# A file compressed as Debian wants it: best compression, no name or time
# inside, so the same input always gives the same bytes.
function(korvel_gzip input output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${GZIP_PROGRAM} -9nc ${input} > ${output}
    DEPENDS ${input} VERBATIM)
endfunction()

# Manual pages: the version filled in, then compressed.
set(KORVEL_MANUALS korvel.6 korvel-cad.1 korvel-replay.1)
set(korvel_manual_files)
foreach(manual ${KORVEL_MANUALS})
  configure_file(${CMAKE_SOURCE_DIR}/docs/man/${manual}.in ${CMAKE_BINARY_DIR}/man/${manual} @ONLY)
  korvel_gzip(${CMAKE_BINARY_DIR}/man/${manual} ${KORVEL_GENERATED}/${manual}.gz)
  list(APPEND korvel_manual_files ${KORVEL_GENERATED}/${manual}.gz)
  string(REGEX MATCH "[0-9]$" section ${manual})
  install(FILES ${KORVEL_GENERATED}/${manual}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

configure_file(${KORVEL_PACKAGING}/debian/changelog.in ${KORVEL_GENERATED}/changelog @ONLY)
korvel_gzip(${KORVEL_GENERATED}/changelog ${KORVEL_GENERATED}/changelog.gz)

set(KORVEL_SCREENSHOT zorbax.png)
configure_file(${KORVEL_PACKAGING}/${KORVEL_APP_ID}.metainfo.xml.in
               ${KORVEL_GENERATED}/${KORVEL_APP_ID}.metainfo.xml @ONLY)

# The icon is KORVEL's own picture: the goblet sample as korvel-cad draws an
# icon, scalable and at the sizes desktops look for first.
set(KORVEL_ICON_DRAWING ${CMAKE_SOURCE_DIR}/samples/GOBLET.CAD)
set(KORVEL_ICON_SIZES 16 24 32 48 64 128 256)
set(korvel_icon_files)
function(korvel_icon output)
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND korvel-cad icon ${KORVEL_ICON_DRAWING} --hidden ${ARGN} -o ${output}
    DEPENDS korvel-cad ${KORVEL_ICON_DRAWING} VERBATIM)
endfunction()
set(scalable_icon ${KORVEL_GENERATED}/icons/scalable/apps/${KORVEL_APP_ID}.svg)
korvel_icon(${scalable_icon})
list(APPEND korvel_icon_files ${scalable_icon})
install(FILES ${scalable_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${KORVEL_ICON_SIZES})
  set(icon ${KORVEL_GENERATED}/icons/${size}x${size}/apps/${KORVEL_APP_ID}.png)
  korvel_icon(${icon} --size ${size})
  list(APPEND korvel_icon_files ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The screenshot the metainfo names, for the project's site: the program
# itself with ZORBAX.CAD loaded.
set(korvel_screenshot ${KORVEL_GENERATED}/screenshots/${KORVEL_SCREENSHOT})
add_custom_command(OUTPUT ${korvel_screenshot}
  COMMAND ${CMAKE_COMMAND} -DREPLAY=$<TARGET_FILE:korvel-replay>
          -DSCRIPT=${KORVEL_PACKAGING}/screenshot.replay
          -DDRAWING=${CMAKE_SOURCE_DIR}/samples/ZORBAX.CAD -DOUTPUT=${korvel_screenshot}
          -P ${CMAKE_SOURCE_DIR}/cmake/MakeScreenshot.cmake
  DEPENDS korvel-replay ${KORVEL_PACKAGING}/screenshot.replay ${CMAKE_SOURCE_DIR}/samples/ZORBAX.CAD
          ${CMAKE_SOURCE_DIR}/cmake/MakeScreenshot.cmake
  VERBATIM)

add_custom_target(korvel_package_files ALL
  DEPENDS ${korvel_manual_files} ${KORVEL_GENERATED}/changelog.gz ${korvel_icon_files}
          ${korvel_screenshot})

install(TARGETS korvel-cad korvel-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET korvel)
  install(TARGETS korvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
file(GLOB korvel_samples CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/samples/*.CAD
     ${CMAKE_SOURCE_DIR}/samples/*.replay)
install(FILES ${korvel_samples} DESTINATION ${CMAKE_INSTALL_DATADIR}/korvel/samples)
install(FILES ${KORVEL_PACKAGING}/${KORVEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KORVEL_GENERATED}/${KORVEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KORVEL_PACKAGING}/debian/copyright ${KORVEL_GENERATED}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The KORVEL developers <developers@korvel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mouse-driven vector drawing with 3-D spinning")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "KORVEL is a vector drawing program first written for PCs with VGA, EGA
and CGA graphics, brought back pixel for pixel in a window: lines,
polygons, circles, boxes, paint strokes and points, moved, copied,
scaled and rotated in 3-D, flat profiles spun into wireframe solids,
undo and animation between versions, and drawings saved as .CAD files.
.
The package also holds korvel-cad, which checks, pictures and converts
drawing files, korvel-replay, which runs the program from a script, and
sample drawings.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://korvel.org/")
# The libraries the programs link, as their packages' shlibs state them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
