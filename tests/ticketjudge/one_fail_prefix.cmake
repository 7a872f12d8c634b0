# Fails unless the prefix of a checker failure, "FAIL ", is written as a
# string in exactly one place of the checker's sources (the FAIL row of the
# outcomes, verdict.cc); every form writes a failure through fail_text.
# Comments are left out.
#
#   cmake -DKIT_DIR=<folder> -P one_fail_prefix.cmake
cmake_minimum_required(VERSION 3.16)

file(GLOB sources "${KIT_DIR}/*.cc" "${KIT_DIR}/*.h")
set(places "")
foreach(file ${sources})
  file(READ "${file}" text)
  string(REGEX REPLACE "//[^\n]*" "" code "${text}")
  string(REGEX MATCHALL "\"FAIL " found "${code}")
  get_filename_component(name "${file}" NAME)
  foreach(one IN LISTS found)
    list(APPEND places "${name}")
  endforeach()
endforeach()
list(LENGTH places count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "\"FAIL \" is written in ${count} places of ${KIT_DIR}, not one: ${places}")
endif()
