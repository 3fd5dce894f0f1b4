# Who the credit lines of the programs name. Set these when configuring, for example
#   cmake --preset release -DEXERCISES_AUTHOR="Ivan Petrov" -DEXERCISES_GROUP=42
# The texts may hold Cyrillic letters (UTF-8); the programs that print Cyrillic turn them
# into Windows-1251 bytes.
set(EXERCISES_AUTHOR "the Numbers and Digits suite" CACHE STRING "Author named in the credit lines")
set(EXERCISES_GROUP "none" CACHE STRING "Study group named in the credit lines")
set(EXERCISES_STUDENT_NUMBER "none" CACHE STRING "Student number named in the credit lines")
set(EXERCISES_DATE "undated" CACHE STRING "Date named in the credit lines")

foreach(setting AUTHOR GROUP STUDENT_NUMBER DATE)
  if(EXERCISES_${setting} MATCHES "[\"\\\\\n]")
    message(FATAL_ERROR "EXERCISES_${setting} may not hold quotes, backslashes or line breaks")
  endif()
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/credits.h.in ${CMAKE_BINARY_DIR}/generated/credits.h @ONLY)
