# Compiles the programs for WebAssembly (wasm32-wasip1, the WebAssembly System Interface) with
# Debian's Clang 22 and LLD (clang-22, lld-22), against a system root the build assembles from
# Debian's packages: wasi-libc's C library and headers, and the optimised C++ library and its ABI
# library of libc++-22-dev-wasm32 and libc++abi-22-dev-wasm32 with the headers that belong to
# them, with libclang-rt-22-dev-wasm32's built-in functions beside Clang. The compiler the page
# runs (Clang 22 compiled to WebAssembly) gets the same system root (web/assemble.cmake), so that
# a program compiled in the page links what a prebuilt program links.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})

# Where the packages are installed (their files under include/wasm32-wasi, lib/wasm32-wasi), and
# where the system root is assembled: the same for the checks CMake compiles in folders of
# their own.
if(NOT EXERCISES_WASI_PACKAGES)
  set(EXERCISES_WASI_PACKAGES /usr CACHE PATH "Where Debian's wasm32-wasi packages are installed")
endif()
if(NOT EXERCISES_SYSROOT)
  set(EXERCISES_SYSROOT ${CMAKE_BINARY_DIR}/sysroot CACHE PATH "The system root the programs are built against")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES EXERCISES_WASI_PACKAGES EXERCISES_SYSROOT)

find_program(EXERCISES_CLANG NAMES clang++-22 PATHS /usr/lib/llvm-22/bin REQUIRED)
find_program(EXERCISES_LLVM_AR NAMES llvm-ar-22 PATHS /usr/lib/llvm-22/bin REQUIRED)
find_program(EXERCISES_LLVM_RANLIB NAMES llvm-ranlib-22 PATHS /usr/lib/llvm-22/bin REQUIRED)

if(NOT CMAKE_IN_TRY_COMPILE)
  # The library of built-in functions that Clang links into every program.
  execute_process(COMMAND ${EXERCISES_CLANG} --target=wasm32-wasip1 -print-libgcc-file-name
                  OUTPUT_VARIABLE builtins OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(EXERCISES_BUILTINS ${builtins} CACHE FILEPATH "The built-in functions Clang links into a WebAssembly program")
  include(${CMAKE_CURRENT_LIST_DIR}/WasiSysroot.cmake)
  assemble_wasi_sysroot(${EXERCISES_WASI_PACKAGES} ${EXERCISES_SYSROOT} ${EXERCISES_BUILTINS})
endif()

set(CMAKE_CXX_COMPILER ${EXERCISES_CLANG})
set(CMAKE_AR ${EXERCISES_LLVM_AR} CACHE FILEPATH "")
set(CMAKE_RANLIB ${EXERCISES_LLVM_RANLIB} CACHE FILEPATH "")
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasip1)
set(CMAKE_SYSROOT ${EXERCISES_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# WebAssembly has exceptions, this C++ library not.
set(CMAKE_CXX_FLAGS_INIT -fno-exceptions)
# A stack of 1 MB, as a console program has at least, placed first in memory: a call too deep
# then takes the stack pointer below zero and traps at once, where it would overwrite the
# program's data after it, and the page tells it by the pointer (exported). At most 1 GiB of
# memory, so that a program that takes memory without end runs out of it, as the page says,
# before the browser runs out of its own. No names or debugging sections.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-Wl,-z,stack-size=1048576 -Wl,--stack-first -Wl,--export=__stack_pointer -Wl,--max-memory=1073741824 -Wl,--strip-all")
