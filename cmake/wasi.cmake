# Compiles the programs for WebAssembly (wasm32-wasip1, the WebAssembly System Interface) with
# Clang and LLD compiled to WebAssembly themselves: the @yowasp/clang package from npm, as the
# page's lock file pins it, run under Node.js by web/toolchain/run.mjs. The packages are installed
# into the build folder (npm/node_modules) when the build is configured, and again whenever the
# lock file changes.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})

# The folder the packages go into, the same for the checks CMake compiles in folders of their own.
if(NOT EXERCISES_NPM_DIR)
  set(EXERCISES_NPM_DIR ${CMAKE_BINARY_DIR}/npm CACHE PATH "Where the page's npm packages are installed")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES EXERCISES_NPM_DIR)

set(web ${CMAKE_CURRENT_LIST_DIR}/../web)
cmake_path(ABSOLUTE_PATH web NORMALIZE)
set(npm ${EXERCISES_NPM_DIR})
find_program(EXERCISES_NODE node REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/NpmPackages.cmake)
install_npm_packages(${npm} ${web})

# Each command of the toolchain, as a script that runs it. A command runs for seconds, in which
# V8's first compiler is the quicker way through the toolchain's 75 MB of WebAssembly (a run
# takes a quarter less time and a third less processor time than with the optimising one).
foreach(command clang++ ar ranlib)
  set(script ${npm}/bin/${command})
  file(WRITE ${script}.new "#!/bin/sh\nexec \"${EXERCISES_NODE}\" --liftoff-only \"${web}/toolchain/run.mjs\" \"${npm}/node_modules\" ${command} \"$@\"\n")
  file(CHMOD ${script}.new PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  file(RENAME ${script}.new ${script})
endforeach()
set(CMAKE_CXX_COMPILER ${npm}/bin/clang++)
set(CMAKE_AR ${npm}/bin/ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${npm}/bin/ranlib CACHE FILEPATH "")
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasip1)
# WebAssembly has exceptions, this toolchain's C++ library not.
set(CMAKE_CXX_FLAGS_INIT -fno-exceptions)
# A stack of 1 MB, as a console program has at least, placed first in memory: a call too deep
# then takes the stack pointer below zero and traps at once, where it would overwrite the
# program's data after it, and the page tells it by the pointer (exported). At most 1 GiB of
# memory, so that a program that takes memory without end runs out of it, as the page says,
# before the browser runs out of its own. No names or debugging sections.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-Wl,-z,stack-size=1048576 -Wl,--stack-first -Wl,--export=__stack_pointer -Wl,--max-memory=1073741824 -Wl,--strip-all")
