# assemble_wasi_sysroot(PACKAGES SYSROOT BUILTINS): the system root of wasm32-wasip1 programs, in
# SYSROOT, made of Debian's packages installed under PACKAGES (/usr): wasi-libc's headers and
# libraries, and libc++'s and libc++abi's (optimised, with their headers), which Debian lays out
# for the target's older name (wasm32-wasi). SYSROOT names them as Clang looks for them for
# wasm32-wasip1, by links to the packages' own folders:
#   include/wasm32-wasip1/   the C library's headers, and c++/v1/ the C++ library's
#   lib/wasm32-wasip1/       crt1*.o and the libraries: libc.a, libc++.a, libc++abi.a, ...
# BUILTINS, the built-in functions Clang links, must be there too.
function(assemble_wasi_sysroot packages sysroot builtins)
  set(headers ${packages}/include/wasm32-wasi)
  set(libraries ${packages}/lib/wasm32-wasi)
  set(missing "")
  foreach(file ${headers}/stdio.h ${headers}/c++/v1/__config_site ${headers}/c++/v1/cxxabi.h
               ${libraries}/libc.a ${libraries}/libc++.a ${libraries}/libc++abi.a ${libraries}/crt1-command.o
               ${builtins})
    if(NOT EXISTS ${file})
      list(APPEND missing ${file})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing "\n  " missing)
    message(FATAL_ERROR "The WebAssembly programs need Debian's wasi-libc, libc++-22-dev-wasm32, "
                        "libc++abi-22-dev-wasm32 and libclang-rt-22-dev-wasm32 "
                        "(scripts/install-dependencies web), and lack:\n  ${missing}")
  endif()
  file(MAKE_DIRECTORY ${sysroot}/include ${sysroot}/lib)
  foreach(link include/wasm32-wasip1:${headers} lib/wasm32-wasip1:${libraries})
    string(REPLACE ":" ";" link ${link})
    list(GET link 0 name)
    list(GET link 1 target)
    if(IS_SYMLINK ${sysroot}/${name})
      file(READ_SYMLINK ${sysroot}/${name} current)
      if(current STREQUAL target)
        continue()
      endif()
    endif()
    file(REMOVE_RECURSE ${sysroot}/${name})
    file(CREATE_LINK ${target} ${sysroot}/${name} SYMBOLIC)
  endforeach()
endfunction()
