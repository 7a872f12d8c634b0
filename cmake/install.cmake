# Install rules and packages.
#
# Linux (cmake --install, cpack -G DEB): the GNU layout, the programs in
# bin/, the README, the manual docs/ and the examples in share/doc/contestkit/.
# Windows (cpack -G ZIP): one flat folder, the programs at its root, stripped,
# each with its debug information beside it (<program>.debug), the README,
# the manual docs\, the quick start README-Windows.txt (CR LF) and the examples.
include(GNUInstallDirs)

set(KIT_PROGRAMS ticketjudge game casegen ticketgen)

if(WIN32)
  set(KIT_BIN_DEST .)
  set(KIT_DOC_DEST .)
  # Data files that the programs or the grading systems need beside them.
  set(KIT_DATA_DEST .)
else()
  set(KIT_BIN_DEST ${CMAKE_INSTALL_BINDIR})
  set(KIT_DOC_DEST ${CMAKE_INSTALL_DOCDIR})
  set(KIT_DATA_DEST ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME})
endif()

foreach(program ${KIT_PROGRAMS})
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${KIT_BIN_DEST})
  endif()
endforeach()
install(FILES README.md DESTINATION ${KIT_DOC_DEST})
# The manual beside the README, whose links lead into it.
install(DIRECTORY docs/ DESTINATION ${KIT_DOC_DEST}/docs)
install(DIRECTORY examples/ DESTINATION ${KIT_DOC_DEST}/examples)

# Files for grading systems beyond the programs (output validators and the
# like) go below ${KIT_DATA_DEST}, one folder each, with their install rules
# here, for example
#   install(DIRECTORY <folder>/ DESTINATION ${KIT_DATA_DEST}/<folder>)

# The CMS checker, cms/checker, to be uploaded to CMS; and, where Kattis and
# DOMjudge run (not on Windows), the output-validator folders ready to be
# copied into a problem package: output_validators/ticketjudge/ for the legacy
# package format, the program with its build and run scripts, and
# output_validator/ for the newer formats (2025-09), the checker as the one
# source file that problemtools, DOMjudge and BAPCtools compile themselves,
# the same file as the 2025-09 packages' output_validator/ticketjudge.cpp.
install(TARGETS ticketjudge_cms RUNTIME DESTINATION ${KIT_DATA_DEST}/cms)
# The checker as one source file, for the judges that compile a checker from
# its source: share/contestkit/source/ticketjudge.cpp, source\ticketjudge.cpp
# in the ZIP.
install(FILES ${KIT_SINGLE_SOURCE} DESTINATION ${KIT_DATA_DEST}/source)
if(NOT WIN32)
  install(TARGETS ticketjudge RUNTIME DESTINATION ${KIT_DATA_DEST}/output_validators/ticketjudge)
  install(PROGRAMS ${KIT_VALIDATOR_SCRIPTS} DESTINATION ${KIT_DATA_DEST}/output_validators/ticketjudge)
  install(FILES ${KIT_SINGLE_SOURCE} DESTINATION ${KIT_DATA_DEST}/output_validator)
endif()

if(WIN32)
  # The debug information of each program, split off into <program>.debug
  # beside it; the ZIP strips the program itself (CPACK_STRIP_FILES). The
  # places of a stop report stay the same, since stripping leaves code and
  # addresses as they are, and the mingw addr2line resolves them against
  # <program>.debug.
  foreach(program ${KIT_PROGRAMS})
    if(TARGET ${program})
      set(debug_file ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${program}.debug)
      add_custom_command(OUTPUT ${debug_file}
        COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${program}> ${debug_file}
        DEPENDS ${program} VERBATIM)
      add_custom_target(${program}_debuginfo ALL DEPENDS ${debug_file})
      install(FILES ${debug_file} DESTINATION ${KIT_BIN_DEST})
    endif()
  endforeach()
  # The quick start, with the CR LF line ends that Notepad and cmd.exe expect,
  # whatever line ends the checkout has.
  file(READ ${CMAKE_SOURCE_DIR}/packaging/README-Windows.txt KIT_QUICKSTART)
  string(REPLACE "\r\n" "\n" KIT_QUICKSTART "${KIT_QUICKSTART}")
  string(REPLACE "\n" "\r\n" KIT_QUICKSTART "${KIT_QUICKSTART}")
  file(WRITE ${CMAKE_BINARY_DIR}/README-Windows.txt "${KIT_QUICKSTART}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/README-Windows.txt)
  install(FILES ${CMAKE_BINARY_DIR}/README-Windows.txt DESTINATION ${KIT_DOC_DEST})
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "contestkit")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Checker and case generator for the task LOTTERY, solver and case generator for the task GAME")
set(CPACK_PACKAGE_CONTACT "contestkit maintainers <contestkit@localhost>")
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-Windows")
  set(CPACK_STRIP_FILES ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  # The long description; the summary above is its first line.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "ticketjudge judges one participant's answer to one LOTTERY case for a grading
system; ticketgen writes random LOTTERY cases, reproducible from a seed; game
writes the answers to a batch of GAME positions; casegen writes random GAME
cases, reproducible from a seed.")
  # The programs keep their debug information (about 2 MB installed), so that
  # addr2line resolves a stop report against the installed program itself.

  # The run-time dependencies of the programs, found from what they link:
  # none for the static programs (an empty Depends), the C and C++ run-time
  # libraries for a build that links them dynamically.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
