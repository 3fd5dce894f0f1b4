# Compiler settings shared by the programs, the console layer and the tests.
add_library(exercise_options INTERFACE)
if(MSVC)
  target_compile_options(exercise_options INTERFACE /W4 /utf-8 /permissive-)
  if(EXERCISES_WERROR)
    target_compile_options(exercise_options INTERFACE /WX)
  endif()
else()
  target_compile_options(exercise_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                    -Wsign-conversion)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 warns about std::string assignments that cannot overlap (GCC bug 105651).
    target_compile_options(exercise_options INTERFACE -Wno-restrict)
  endif()
  if(EXERCISES_WERROR)
    target_compile_options(exercise_options INTERFACE -Werror)
  endif()
  if(EXERCISES_SANITIZE)
    set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(exercise_options INTERFACE ${sanitizers})
    target_link_options(exercise_options INTERFACE ${sanitizers})
  endif()
endif()
target_include_directories(exercise_options INTERFACE ${CMAKE_BINARY_DIR}/generated)

# How the programs are linked. On Linux they are static: a program then starts in about the
# time of an empty program, where loading the C++ library alone takes longer than the whole
# dialogue.
add_library(exercise_linking INTERFACE)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT EXERCISES_SANITIZE)
  target_link_options(exercise_linking INTERFACE -static)
endif()

# add_exercise(name source): one program of the suite, with the console layer linked in.
function(add_exercise name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE console exercise_options exercise_linking)
  if(NOT EMSCRIPTEN)  # the web build installs the page, programs included
    install(TARGETS ${name} RUNTIME DESTINATION bin)
  endif()
  set_property(GLOBAL APPEND PROPERTY EXERCISE_PROGRAMS ${name})
endfunction()
