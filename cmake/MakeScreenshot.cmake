# SPDX-License-Identifier: GPL-2.0-or-later
# cmake -DREPLAY=korvel-replay -DSCRIPT=file -DDRAWING=file -DOUTPUT=file -P MakeScreenshot.cmake
# Runs the script in a folder of its own holding the drawing, so the program
# lists only that drawing, and keeps the picture the script took.
get_filename_component(name ${OUTPUT} NAME)
set(folder ${OUTPUT}.run)
file(REMOVE_RECURSE ${folder})
file(MAKE_DIRECTORY ${folder})
file(COPY ${DRAWING} DESTINATION ${folder})
execute_process(COMMAND ${REPLAY} ${SCRIPT} WORKING_DIRECTORY ${folder}
                OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${folder}/${name})
  message(FATAL_ERROR "${SCRIPT} made no ${name} (status ${status}): ${errors}")
endif()
file(RENAME ${folder}/${name} ${OUTPUT})
file(REMOVE_RECURSE ${folder})
