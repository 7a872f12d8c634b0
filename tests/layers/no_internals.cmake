# Fails when a program reaches into a text file or the generator: a line of
# a .cc or .h file under FOLDERS (folders or files, split by commas) that names
# a field of TextFile, a FileState, or the generator's outputs. Those belong
# to the run-time library, whose runs (ReadRun, WriteRun, DrawRun) and
# routines are the programs' way in. What follows "//" on a line is cut.
#   cmake -DROOT=<source folder> -DFOLDERS=game,casegen,ticketgen,ticketjudge -P no_internals.cmake
if(NOT DEFINED ROOT OR NOT DEFINED FOLDERS)
  message(FATAL_ERROR "usage: cmake -DROOT=<folder> -DFOLDERS=<folders or files> -P no_internals.cmake")
endif()

set(reaches
    "(\\.|->)(buf|pos|state|handle|name_len|linebreak|linebreak_len|flush_each_statement|whole)([^A-Za-z0-9_]|$)"
    "(\\.|->)end[^A-Za-z0-9_(]"
    "FileState::"
    "mt_output"
    "mt_index"
    "(^|[^A-Za-z0-9_])MT_N([^A-Za-z0-9_]|$)")

set(files)
string(REPLACE "," ";" FOLDERS "${FOLDERS}")
foreach(item IN LISTS FOLDERS)
  if(IS_DIRECTORY "${ROOT}/${item}")
    file(GLOB found "${ROOT}/${item}/*.cc" "${ROOT}/${item}/*.h")
    list(APPEND files ${found})
  elseif(EXISTS "${ROOT}/${item}")
    list(APPEND files "${ROOT}/${item}")
  else()
    message(FATAL_ERROR "no such folder or file: ${ROOT}/${item}")
  endif()
endforeach()
if(NOT files)
  message(FATAL_ERROR "no .cc or .h file under ${FOLDERS}")
endif()

set(hits 0)
foreach(path IN LISTS files)
  file(READ "${path}" text)
  # One list item a line: the list's own separators and brackets become
  # bytes that no pattern looks for.
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "{" text "${text}")
  string(REPLACE "]" "}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  file(RELATIVE_PATH shown "${ROOT}" "${path}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "//.*$" "" code "${line}")
    foreach(reach IN LISTS reaches)
      if(code MATCHES "${reach}")
        message("${shown}:${number}: reaches an internal of the run-time library: ${line}")
        math(EXPR hits "${hits} + 1")
        break()
      endif()
    endforeach()
  endforeach()
endforeach()
if(hits GREATER 0)
  message(FATAL_ERROR "${hits} line(s) reach into a text file or the generator; use the runs of "
                      "runtime/textread.h, textwrite.h and random.h")
endif()
