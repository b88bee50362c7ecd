# SPDX-License-Identifier: GPL-2.0-or-later
# cmake -DMAN=man -DPAGE=file -P CheckManual.cmake
# A manual page must render without a single warning from man and groff.
execute_process(COMMAND ${MAN} --warnings -l ${PAGE}
                OUTPUT_QUIET ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "${PAGE}: man reports:\n${warnings}")
endif()
