# assemble_wasi_sysroot(PACKAGES SYSROOT BUILTINS): the system root of wasm32-wasip1 programs, in SYSROOT,
# from Debian's packages installed under PACKAGES (/usr): wasi-libc's headers and libraries, and
# libc++'s and libc++abi's (optimised, with their headers), laid out as Clang looks for them for
# that target:
#   include/wasm32-wasip1/   the C library's headers (Debian's include/wasm32-wasi/)
#   include/c++/v1/          the C++ library's headers, its __config_site among them
#   lib/wasm32-wasip1/       crt1*.o and the libraries: libc.a, libc++.a, libc++abi.a, ...
# Done again when the packages' files change (an upgrade); otherwise left as it is, so that
# nothing built against it is built again.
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

  # What it is made of: every file, with its time and size, so that an upgrade shows.
  file(GLOB_RECURSE sources FOLLOW_SYMLINKS LIST_DIRECTORIES false ${headers}/* ${libraries}/*.a ${libraries}/*.o)
  list(SORT sources)
  set(made_of "")
  foreach(file IN LISTS sources)
    file(TIMESTAMP ${file} time "%s" UTC)
    file(SIZE ${file} size)
    string(APPEND made_of "${file} ${time} ${size}\n")
  endforeach()
  string(SHA256 made_of "${made_of}")
  set(stamp ${sysroot}/assembled.stamp)
  if(EXISTS ${stamp})
    file(READ ${stamp} assembled)
    if(assembled STREQUAL made_of)
      return()
    endif()
  endif()

  message(STATUS "Assembling the WebAssembly system root in ${sysroot}")
  file(REMOVE_RECURSE ${sysroot})
  file(MAKE_DIRECTORY ${sysroot}/include/wasm32-wasip1 ${sysroot}/include/c++ ${sysroot}/lib/wasm32-wasip1)
  file(GLOB entries LIST_DIRECTORIES true ${headers}/*)
  list(REMOVE_ITEM entries ${headers}/c++)
  file(COPY ${entries} DESTINATION ${sysroot}/include/wasm32-wasip1 FOLLOW_SYMLINK_CHAIN)
  # (Debian's v1 is a link to LLVM's own folder: its files are copied.)
  file(REAL_PATH ${headers}/c++/v1 cxx_headers)
  file(COPY ${cxx_headers}/ DESTINATION ${sysroot}/include/c++/v1 FOLLOW_SYMLINK_CHAIN)
  file(GLOB objects ${libraries}/*.a ${libraries}/*.o)
  foreach(object IN LISTS objects)
    get_filename_component(name ${object} NAME)
    file(REAL_PATH ${object} real)
    file(COPY_FILE ${real} ${sysroot}/lib/wasm32-wasip1/${name})
  endforeach()
  file(WRITE ${stamp} "${made_of}")
endfunction()
