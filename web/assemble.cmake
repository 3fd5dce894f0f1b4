# Puts the page together: cmake -DWEB_DIR=... -DSOURCE_DIR=... -DSITE=... -DPROGRAMS_TSV=...
# -DBIN=... -DMODULES=... -DCOUNT_WORD=... -DLIBRARY=... -DCONSOLE_DIR=... -P assemble.cmake.
# SITE then holds the page (the number of the programs, COUNT_WORD, written into index.html),
# its npm assets, programs.json, every program's .wasm (programs/), its source file as it
# stands in SOURCE_DIR (source/), the console layer as a library with its headers (library/),
# for a program of one's own, and the service worker, sw.js, with the list of every other file
# in SITE and their version written into it.
function(copy from to)
  get_filename_component(folder ${to} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${from} ${to} ONLY_IF_DIFFERENT)
endfunction()

set(EXERCISES_COUNT_WORD ${COUNT_WORD})
configure_file(${WEB_DIR}/index.html ${SITE}/index.html @ONLY)
foreach(file style.css app.js console.js runner.js channel.js program-worker.js isolation.js)
  copy(${WEB_DIR}/${file} ${SITE}/${file})
endforeach()

set(xterm ${MODULES}/@xterm/xterm)
set(highlight ${MODULES}/@highlightjs/cdn-assets)
copy(${xterm}/lib/xterm.mjs ${SITE}/vendor/xterm.mjs)
copy(${xterm}/css/xterm.css ${SITE}/vendor/xterm.css)
copy(${xterm}/LICENSE ${SITE}/vendor/xterm.LICENSE.txt)
copy(${highlight}/es/core.min.js ${SITE}/vendor/highlight.js)
copy(${highlight}/es/languages/cpp.min.js ${SITE}/vendor/highlight-cpp.js)
copy(${highlight}/styles/github-dark.min.css ${SITE}/vendor/highlight.css)
copy(${highlight}/LICENSE ${SITE}/vendor/highlight.LICENSE.txt)
# The WASI system calls a program makes, in its worker.
set(shim ${MODULES}/@bjorn3/browser_wasi_shim)
file(GLOB shim_modules RELATIVE ${shim}/dist ${shim}/dist/*.js)
foreach(module ${shim_modules})
  copy(${shim}/dist/${module} ${SITE}/vendor/wasi/${module})
endforeach()
copy(${shim}/LICENSE-MIT ${SITE}/vendor/wasi/LICENSE-MIT.txt)

copy(${LIBRARY} ${SITE}/library/libconsole.a)
foreach(header console.h code_page_tables.h)
  copy(${CONSOLE_DIR}/${header} ${SITE}/library/include/${header})
endforeach()

# The rows of programs.tsv one by one, by pattern: a list (file(STRINGS), or tabs turned into
# ";") would cut a description at its every ";".
file(READ ${PROGRAMS_TSV} rows)
set(list "[]")
set(index 0)
while(NOT rows STREQUAL "")
  if(NOT rows MATCHES "^([^\t\n]*)\t([^\t\n]*)\t([^\t\n]*)\t([^\t\n]*)\n")
    message(FATAL_ERROR "${PROGRAMS_TSV}: a row is not four fields separated by tabs")
  endif()
  set(name "${CMAKE_MATCH_1}")
  set(folder "${CMAKE_MATCH_2}")
  set(source "${CMAKE_MATCH_3}")
  set(description "${CMAKE_MATCH_4}")
  string(LENGTH "${CMAKE_MATCH_0}" length)
  string(SUBSTRING "${rows}" ${length} -1 rows)
  set(entry "{}")
  foreach(key name folder source description)
    string(JSON entry SET "${entry}" ${key} "\"${${key}}\"")
  endforeach()
  string(JSON list SET "${list}" ${index} "${entry}")
  math(EXPR index "${index} + 1")
  copy(${BIN}/${name}.wasm ${SITE}/programs/${name}.wasm)
  copy(${SOURCE_DIR}/${source} ${SITE}/source/${source})
endwhile()
file(WRITE ${SITE}/programs.json "${list}\n")

# The service worker keeps every file of the site, whatever put it here, under a version that is
# a hash of their contents (and of the worker's own code): a new build is a new worker, which
# keeps the new files and drops the old ones.
file(GLOB_RECURSE site_files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM site_files sw.js)
list(SORT site_files)
file(SHA256 ${WEB_DIR}/sw.js digest)
set(digests "sw.js ${digest}\n")
set(files "[]")
set(index 0)
foreach(file IN LISTS site_files)
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  string(JSON files SET "${files}" ${index} "\"${file}\"")
  math(EXPR index "${index} + 1")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 version)
string(JSON SITE_FILES SET "{}" version "\"${version}\"")
string(JSON SITE_FILES SET "${SITE_FILES}" files "${files}")
configure_file(${WEB_DIR}/sw.js ${SITE}/sw.js @ONLY)
