# SPDX-License-Identifier: GPL-2.0-or-later
# cmake -DBUILD=dir -DPREFIX=dir -DAPP_ID=id -P CheckInstall.cmake
# Installs the build into PREFIX and checks that every file a desktop user
# needs is where the menus, man and the samples folder look for it.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(expected
  bin/korvel-cad bin/korvel-replay
  share/man/man6/korvel.6.gz share/man/man1/korvel-cad.1.gz share/man/man1/korvel-replay.1.gz
  share/korvel/samples/ZORBAX.CAD share/korvel/samples/zorbax.replay
  share/applications/${APP_ID}.desktop share/metainfo/${APP_ID}.metainfo.xml
  share/doc/korvel/copyright
  share/icons/hicolor/scalable/apps/${APP_ID}.svg share/icons/hicolor/48x48/apps/${APP_ID}.png
  share/icons/hicolor/256x256/apps/${APP_ID}.png)
foreach(path ${expected})
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
