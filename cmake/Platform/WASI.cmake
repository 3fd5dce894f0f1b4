# WebAssembly programs for the WebAssembly System Interface (WASI): one .wasm file each.
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set(CMAKE_STATIC_LIBRARY_PREFIX lib)
set(CMAKE_STATIC_LIBRARY_SUFFIX .a)
set(WASI 1)
