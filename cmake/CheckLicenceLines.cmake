# SPDX-License-Identifier: GPL-2.0-or-later
# cmake -DSOURCE=dir -P CheckLicenceLines.cmake
# Every source file states its licence in its first lines, as an SPDX
# identifier: the project's own code GPL-2.0-or-later, the console fonts
# taken from Debian's console-data GPL-2.0-only, and the AppStream data
# FSFAP, as AppStream asks of metadata.
cmake_minimum_required(VERSION 3.20)
set(patterns
  src/*.cpp src/*.h src/*.js src/*.css src/*.html
  tools/*.cpp tools/*.h tools/*.py tools/*.txt
  tests/*.cpp tests/*.h tests/*.js tests/*.py tests/*.txt
  bench/*.cpp bench/*.h bench/*.txt
  cmake/*.cmake scripts/*.sh scripts/*.py
  packaging/*.desktop packaging/*.xml.in docs/man/*.in)
set(files ${SOURCE}/CMakeLists.txt ${SOURCE}/.ci/run)
foreach(pattern ${patterns})
  file(GLOB_RECURSE found ${SOURCE}/${pattern})
  list(APPEND files ${found})
endforeach()
list(FILTER files EXCLUDE REGEX "/node_modules/")
set(fonts ${SOURCE}/src/platform/font8x8.cpp ${SOURCE}/src/platform/font8x16.cpp)

set(missing "")
foreach(file ${files})
  set(licence GPL-2.0-or-later)
  if(file IN_LIST fonts)
    set(licence GPL-2.0-only)
  elseif(file MATCHES "metainfo")
    set(licence FSFAP)
  endif()
  file(STRINGS ${file} head LIMIT_COUNT 3)
  string(FIND "${head}" "SPDX-License-Identifier: ${licence}" at)
  if(at EQUAL -1)
    file(RELATIVE_PATH name ${SOURCE} ${file})
    string(APPEND missing "\n  ${name} (${licence})")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "no SPDX-License-Identifier line in the first lines of:${missing}")
endif()
list(LENGTH files count)
message(STATUS "${count} source files state their licence")
