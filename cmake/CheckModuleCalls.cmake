# SPDX-License-Identifier: GPL-2.0-or-later
# cmake -DNM=nm -DLIBRARY=libkorvel_x.a -P CheckModuleCalls.cmake
cmake_policy(SET CMP0057 NEW)
#
# Fails when a module of the program calls the operating system, standard I/O
# or SDL itself instead of going through the platform. Formatting into memory
# (snprintf and friends) is not I/O and stays allowed.
execute_process(COMMAND ${NM} --undefined-only --format=posix ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list the symbols of ${LIBRARY}")
endif()

set(forbidden
  "printf" "vprintf" "__printf_chk" "__vprintf_chk" "fprintf" "vfprintf" "__fprintf_chk"
  "__vfprintf_chk" "puts" "putchar" "fputs" "fputc" "putc" "fwrite" "fread" "fgets" "fgetc"
  "getc" "getchar" "gets" "scanf" "fscanf" "perror" "fopen" "fopen64" "freopen" "fclose"
  "fflush" "fseek" "ftell" "remove" "rename" "tmpfile" "stdin" "stdout" "stderr"
  "open" "open64" "openat" "creat" "read" "write" "close" "lseek" "stat" "stat64" "fstat"
  "lstat" "unlink" "mkdir" "opendir" "readdir" "readdir64" "closedir" "getenv" "setenv"
  "system" "popen" "fork" "exec" "execv" "execvp" "exit" "_exit" "signal" "sigaction"
  "time" "clock" "clock_gettime" "gettimeofday" "sleep" "usleep" "nanosleep")
string(REPLACE "\n" ";" lines "${listing}")
set(found)
foreach(line ${lines})
  string(REGEX MATCH "^[^ ]+" symbol "${line}")
  if(symbol STREQUAL "")
    continue()
  endif()
  if(symbol IN_LIST forbidden OR symbol MATCHES "^SDL_" OR symbol MATCHES "^_ZSt(4cout|4cerr|4clog|3cin)"
     OR symbol MATCHES "basic_(i|o)?fstream")
    list(APPEND found ${symbol})
  endif()
endforeach()
if(found)
  list(REMOVE_DUPLICATES found)
  list(JOIN found ", " names)
  get_filename_component(library_name ${LIBRARY} NAME)
  message(FATAL_ERROR "${library_name} calls ${names} itself; only the platform may "
                      "(use the console, file and clock services of src/platform)")
endif()
