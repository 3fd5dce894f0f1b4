# cpack: the installed programs as an archive. On the Windows build (cpack --preset windows) a
# zip of the static .exe files and a text on how to start them, for machines with no compiler.
set(CPACK_PACKAGE_NAME numbers-and-digits)
set(CPACK_PACKAGE_VENDOR "${EXERCISES_AUTHOR}")
# The number of the programs, as the list in programs.cmake has it: "Fourteen".
get_property(programs GLOBAL PROPERTY EXERCISE_PROGRAMS)
list(LENGTH programs program_count)
count_in_words(EXERCISES_COUNT_WORD ${program_count})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "${EXERCISES_COUNT_WORD} small console exercises on numbers and digits")
set(CPACK_VERBATIM_VARIABLES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME numbers-and-digits-${PROJECT_VERSION}-windows)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/windows-readme.txt.in ${CMAKE_BINARY_DIR}/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
else()
  set(CPACK_GENERATOR TGZ)
endif()
include(CPack)
