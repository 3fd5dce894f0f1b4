# Whether the sanitizers are in: the suite's own sanitizer build, or -fsanitize= in the user's
# flags. Sanitized programs cannot be linked statically.
set(exercises_sanitized ${EXERCISES_SANITIZE})
string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
if("${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES "-fsanitize=")
  set(exercises_sanitized ON)
endif()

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
# dialogue. A packager whose system links dynamically turns EXERCISES_STATIC off.
add_library(exercise_linking INTERFACE)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND EXERCISES_STATIC AND NOT exercises_sanitized)
  target_link_options(exercise_linking INTERFACE -static)
endif()
# For the page, the table of functions exported, through which the page calls the console layer's
# function that shows a program's output after a trap (console_wasi.cpp).
if(WASI)
  target_link_options(exercise_linking INTERFACE -Wl,--export-table)
endif()

# Where the programs are installed: bin/ on Linux and macOS, the top folder on Windows (the zip).
include(GNUInstallDirs)
if(WIN32)
  set(EXERCISES_INSTALL_DIR .)
else()
  set(EXERCISES_INSTALL_DIR ${CMAKE_INSTALL_BINDIR})
endif()

# add_exercise(name source): one program of the suite, with the console layer linked in.
function(add_exercise name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE console exercise_options exercise_linking)
  if(NOT WASI)  # the web build installs the page, programs included
    install(TARGETS ${name} RUNTIME DESTINATION ${EXERCISES_INSTALL_DIR})
  else()
    # The linker's map of the program (name.wasm.map): which function of which library is in it.
    target_link_options(${name} PRIVATE "LINKER:-Map=$<TARGET_FILE:${name}>.map")
  endif()
  set_property(GLOBAL APPEND PROPERTY EXERCISE_PROGRAMS ${name})
endfunction()

# exercise(name folder source description description_bg): one line of the list in
# cmake/programs.cmake, with what the program does in English and in Bulgarian.
function(exercise name folder source description description_bg)
  foreach(field name folder source description description_bg)
    if(${field} MATCHES "[\"\\\\\t\n]")
      message(FATAL_ERROR "exercise(${name}): the ${field} may not hold quotes, backslashes, "
                          "tabs or line breaks")
    endif()
  endforeach()
  add_exercise(${name} ${PROJECT_SOURCE_DIR}/${folder}/${source})
  set_property(GLOBAL APPEND PROPERTY EXERCISE_SOURCES ${folder}/${source})
  set_property(GLOBAL APPEND_STRING PROPERTY EXERCISE_LIST_TSV
                                             "${name}\t${folder}\t${folder}/${source}\t${description}\t${description_bg}\n")
  set_property(GLOBAL APPEND_STRING PROPERTY EXERCISE_LIST_CPP
                                             "    {\"${name}\", \"${folder}\", \"${folder}/${source}\", \"${description}\"},\n")
endfunction()

# Writes the list of programs for the others that read it: programs.tsv in the build folder
# (the launcher, the scripts, the page; name, folder, source, description and the description in
# Bulgarian, separated by tabs) and generated/program_list.h (the tests).
function(write_program_list)
  get_property(tsv GLOBAL PROPERTY EXERCISE_LIST_TSV)
  get_property(cpp GLOBAL PROPERTY EXERCISE_LIST_CPP)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/programs.tsv CONTENT "${tsv}" @ONLY)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/program_list.h CONTENT
"// The programs of the suite, from cmake/programs.cmake, in its order.
#pragma once

#include <string_view>

namespace program_list {

struct Program {
  std::string_view name;
  std::string_view folder;
  std::string_view source;  // relative to the repository's root
  std::string_view description;
};

inline constexpr Program programs[] = {
${cpp}};

}  // namespace program_list
" @ONLY)
endfunction()

# number_in_words(out count units_of tens_of after_tens_of separator): the count in words, for 1
# to 99, from the lists those variables name: the words of 1 to 19, of the tens 20 to 90, and of
# 1 to 9 after a ten, which is joined to the ten by `separator`; the figures themselves otherwise.
function(number_in_words out count units_of tens_of after_tens_of separator)
  if(count GREATER_EQUAL 1 AND count LESS 20)
    math(EXPR k "${count} - 1")
    list(GET ${units_of} ${k} words)
  elseif(count GREATER_EQUAL 20 AND count LESS 100)
    math(EXPR k "${count} / 10 - 2")
    math(EXPR unit "${count} % 10")
    list(GET ${tens_of} ${k} words)
    if(unit GREATER 0)
      math(EXPR unit "${unit} - 1")
      list(GET ${after_tens_of} ${unit} unit_word)
      string(APPEND words "${separator}${unit_word}")
    endif()
  else()
    set(words ${count})
  endif()
  set(${out} ${words} PARENT_SCOPE)
endfunction()

# count_in_words(out count): the count as an English word with a capital, as a sentence starts
# ("Fourteen", "Twenty-one"), for 1 to 99; the figures themselves otherwise.
function(count_in_words out count)
  set(units One Two Three Four Five Six Seven Eight Nine Ten Eleven Twelve Thirteen Fourteen
            Fifteen Sixteen Seventeen Eighteen Nineteen)
  set(tens Twenty Thirty Forty Fifty Sixty Seventy Eighty Ninety)
  set(after_tens one two three four five six seven eight nine)
  number_in_words(words ${count} units tens after_tens "-")
  set(${out} ${words} PARENT_SCOPE)
endfunction()

# count_in_words_bg(out count): the count as a Bulgarian word with a capital, as a sentence
# starts, in the neuter of "упражнения" ("Четиринадесет", "Двадесет и едно"), for 1 to 99; the
# figures themselves otherwise.
function(count_in_words_bg out count)
  set(units Едно Две Три Четири Пет Шест Седем Осем Девет Десет Единадесет Дванадесет Тринадесет
            Четиринадесет Петнадесет Шестнадесет Седемнадесет Осемнадесет Деветнадесет)
  set(tens Двадесет Тридесет Четиридесет Петдесет Шестдесет Седемдесет Осемдесет Деветдесет)
  set(after_tens едно две три четири пет шест седем осем девет)
  number_in_words(words ${count} units tens after_tens " и ")
  set(${out} ${words} PARENT_SCOPE)
endfunction()
