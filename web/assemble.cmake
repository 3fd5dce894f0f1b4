# Puts the page together: cmake -DWEB_DIR=... -DSOURCE_DIR=... -DSITE=... -DPROGRAMS_TSV=...
# -DBIN=... -DMODULES=... -DCOUNT_WORD=... -DCOUNT_WORD_BG=... -DLIBRARY=... -DWINDOWS_LIBRARY=... -DCONSOLE_DIR=... -DGENERATED=...
# -DPAGE_MODULES=a.js,b.js,... (the page's files copied as they are) -DCOMPILER_FLAGS=flags.json
# -DCOURSE_DIR=... -DCOURSE_BIN=... (a course's folder and its built programs, for the rows of the folder "course")
# -DDIALOGUES=dialogues.json (the dialogues of the page's Check)
# -DNODE=node -DSYSROOT=... -DBUILTINS=libclang_rt.builtins.a -DRSVG_CONVERT=rsvg-convert -P assemble.cmake.
# SITE then holds the page (the number of the programs in English and Bulgarian words,
# COUNT_WORD and COUNT_WORD_BG, written into index.html, each program's description in both),
# its npm assets, programs.json, every program's .wasm (programs/), its source file as it
# stands in SOURCE_DIR (source/), the console layer as a library with its headers (library/),
# with Windows' names for a learner's program (library/windows/, library/libwindows.a),
# for a program of one's own and for the compiler the page runs (compiler/), its editor
# (vendor/codemirror.js, bundled from editor-modules.js), its icons (icons/, drawn from icon.svg)
# and its manifests in English and Bulgarian (manifest.en.webmanifest, manifest.bg.webmanifest),
# and the service worker, sw.js, with the list of every other file
# in SITE and their version written into it.
# Every file this run puts into SITE, by its path in it: what else is there an older build made,
# and goes (a file removed from the page is then neither served nor kept by the service worker).
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST), which a script has only when it asks for it
function(made file)
  file(RELATIVE_PATH file ${SITE} ${file})
  set_property(GLOBAL APPEND PROPERTY site_made ${file})
endfunction()

function(copy from to)
  get_filename_component(folder ${to} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${from} ${to} ONLY_IF_DIFFERENT)
  made(${to})
endfunction()

string(REPLACE "," ";" page_modules "${PAGE_MODULES}")
foreach(file IN LISTS page_modules)
  copy(${WEB_DIR}/${file} ${SITE}/${file})
endforeach()

set(xterm ${MODULES}/@xterm/xterm)
set(highlight ${MODULES}/@highlightjs/cdn-assets)
copy(${xterm}/lib/xterm.mjs ${SITE}/vendor/xterm.mjs)
copy(${xterm}/css/xterm.css ${SITE}/vendor/xterm.css)
copy(${xterm}/LICENSE ${SITE}/vendor/xterm.LICENSE.txt)
copy(${MODULES}/@xterm/addon-fit/lib/addon-fit.mjs ${SITE}/vendor/addon-fit.mjs)
copy(${MODULES}/@xterm/addon-fit/LICENSE ${SITE}/vendor/addon-fit.LICENSE.txt)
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
foreach(header console.h code_page_tables.h stepping.h)
  copy(${CONSOLE_DIR}/${header} ${SITE}/library/include/${header})
endforeach()
copy(${GENERATED}/credits.h ${SITE}/library/include/credits.h)
# <fstream>, which the C++ library here leaves out (console/wasi/fstream says why).
copy(${CONSOLE_DIR}/wasi/fstream ${SITE}/library/include/fstream)
# Windows' names for a program of one's own: their headers, and the library linked after the layer.
copy(${WINDOWS_LIBRARY} ${SITE}/library/libwindows.a)
foreach(header windows.h conio.h bits/stdc++.h microsoft_crt.h stdafx.h pch.h)
  copy(${CONSOLE_DIR}/windows/include/${header} ${SITE}/library/windows/${header})
endforeach()
# The names of <windows.h>, by which the page tells a Windows name the layer lacks (edit-compile.js).
copy(${CONSOLE_DIR}/windows/windows-names.txt ${SITE}/library/windows-names.txt)

# The editor: CodeMirror's modules that editor-modules.js names, in one file.
file(MAKE_DIRECTORY ${SITE}/vendor)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${MODULES} ${MODULES}/esbuild/bin/esbuild ${WEB_DIR}/editor-modules.js --bundle --format=esm --minify
          --log-level=warning --outfile=${SITE}/vendor/codemirror.js
  WORKING_DIRECTORY ${MODULES}/..
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "esbuild could not bundle the editor")
endif()
made(${SITE}/vendor/codemirror.js)
copy(${MODULES}/codemirror/LICENSE ${SITE}/vendor/codemirror.LICENSE.txt)

# The compiler (Clang and LLD compiled to WebAssembly), fetched by the page only when the learner
# first edits: it is no file the service worker fetches at its install, but one it keeps once the
# page has fetched it, under the compiler's version.
# Its file tree (llvm-resources.tar, which it mounts at /usr) has the system root the prebuilt
# programs are built against (SYSROOT, with BUILTINS, the build's built-in functions) in place of
# its own; its version is the package's with that tree's, as a precompiled header and the
# service worker's copy of the compiler are kept under it.
set(clang ${MODULES}/@yowasp/clang)
file(READ ${clang}/package.json clang_package)
string(JSON clang_version GET "${clang_package}" version)
set(resources ${SITE}/compiler/llvm-resources.tar)
if(NOT EXISTS ${resources} OR ${clang}/gen/llvm-resources.tar IS_NEWER_THAN ${resources}
   OR ${SYSROOT}/lib/wasm32-wasip1/libc++.a IS_NEWER_THAN ${resources}
   OR ${SYSROOT}/lib/wasm32-wasip1/libc.a IS_NEWER_THAN ${resources} OR ${BUILTINS} IS_NEWER_THAN ${resources}
   OR ${WEB_DIR}/toolchain/resources.mjs IS_NEWER_THAN ${resources})
  file(MAKE_DIRECTORY ${SITE}/compiler)
  execute_process(
    COMMAND ${NODE} ${WEB_DIR}/toolchain/resources.mjs ${clang}/gen/llvm-resources.tar ${SYSROOT} ${BUILTINS}
            ${resources}.new
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "The compiler's file tree could not be written")
  endif()
  file(RENAME ${resources}.new ${resources})
endif()
made(${resources})
file(SHA256 ${resources} resources_digest)
string(SUBSTRING ${resources_digest} 0 12 resources_digest)
set(clang_version "${clang_version}+${resources_digest}")
set(EXERCISES_COMPILER_VERSION ${clang_version})
file(READ ${COMPILER_FLAGS} EXERCISES_COMPILER_FLAGS)
string(STRIP "${EXERCISES_COMPILER_FLAGS}" EXERCISES_COMPILER_FLAGS)
file(GLOB compiler_files RELATIVE ${clang}/gen ${clang}/gen/bundle.js ${clang}/gen/*.wasm)
foreach(file ${compiler_files})
  copy(${clang}/gen/${file} ${SITE}/compiler/${file})
endforeach()
list(APPEND compiler_files llvm-resources.tar)

# The standard library's modules (precompiled.js), built here by the compiler itself under
# Node.js, again whenever the compiler, the headers or the flags change; in the site their folder
# is named after their contents (compiler/modules-DIGEST/), so that the compiler's cache of the
# service worker, kept under the compiler's version, never serves an older one.
get_filename_component(precompiled ${SITE} DIRECTORY)
set(precompiled ${precompiled}/precompiled)
set(precompiled_stamp ${precompiled}/stamp)
file(GLOB_RECURSE precompiled_inputs ${SITE}/library/include/* ${SITE}/library/windows/*)
list(TRANSFORM compiler_files PREPEND ${SITE}/compiler/ OUTPUT_VARIABLE compiler_paths)
# They are made again when what they are made of has another content, not another time: a second
# build folder (the page with a course) with the same compiler, headers and flags takes a copy of
# the first's (build/web/precompiled) as it is.
set(precompiled_inputs_digests "")
foreach(input IN LISTS precompiled_inputs compiler_paths ITEMS ${COMPILER_FLAGS} ${WEB_DIR}/precompiled.js
              ${WEB_DIR}/toolchain/precompile.mjs)
  file(RELATIVE_PATH name ${SITE} ${input})
  if(NOT name MATCHES "^[.][.]/")
    set(input_name ${name})
  else()
    get_filename_component(input_name ${input} NAME)
  endif()
  file(SHA256 ${input} digest)
  string(APPEND precompiled_inputs_digests "${input_name} ${digest}\n")
endforeach()
string(SHA256 precompiled_inputs_digest "${precompiled_inputs_digests}")
set(rebuild_precompiled TRUE)
if(EXISTS ${precompiled_stamp})
  file(READ ${precompiled_stamp} made_from)
  if(made_from STREQUAL precompiled_inputs_digest AND IS_DIRECTORY ${precompiled}/modules)
    set(rebuild_precompiled FALSE)
  endif()
endif()
# compress(FILES file... [BESIDE COMMAND command...]): the gzip -9 of each file (file.gz) that has
# none newer than it, each made by a cmake of its own, all side by side, and the command beside
# them (the headers' build).
function(compress)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "FILES;BESIDE")
  set(commands ${arg_BESIDE})
  foreach(file IN LISTS arg_FILES)
    if(NOT EXISTS ${file}.gz OR ${file} IS_NEWER_THAN ${file}.gz)
      list(APPEND commands COMMAND ${CMAKE_COMMAND} -DFILE=${file} -P ${WEB_DIR}/compress.cmake)
    endif()
  endforeach()
  if(commands)
    execute_process(${commands} RESULTS_VARIABLE results)
    foreach(result IN LISTS results)
      if(NOT result EQUAL 0)
        message(FATAL_ERROR "The compiler's headers could not be precompiled, or its files compressed: ${results}")
      endif()
    endforeach()
  endif()
endfunction()

# The compiler's files beside their gzip -9 (file.gz), which the server sends as it is:
# compressing its 100 MB at each first request took seconds. The headers are precompiled
# meanwhile.
if(rebuild_precompiled)
  message(STATUS "Building the standard library's modules with the page's compiler")
  file(REMOVE_RECURSE ${precompiled})
  compress(FILES ${compiler_paths}
           BESIDE COMMAND ${NODE} ${WEB_DIR}/toolchain/precompile.mjs ${SITE} ${COMPILER_FLAGS} ${precompiled}/modules)
  file(WRITE ${precompiled_stamp} ${precompiled_inputs_digest})
else()
  compress(FILES ${compiler_paths})
endif()
# The modules' files, in a folder named after all of them (compiler/modules-DIGEST/).
file(GLOB_RECURSE module_files RELATIVE ${precompiled}/modules ${precompiled}/modules/*.pcm)
list(SORT module_files)
set(module_digests "")
foreach(file IN LISTS module_files)
  file(SHA256 ${precompiled}/modules/${file} digest)
  string(APPEND module_digests "${file} ${digest}\n")
endforeach()
string(SHA256 digest "${module_digests}")
string(SUBSTRING ${digest} 0 12 digest)
set(EXERCISES_MODULE_FILES "[]")
set(index 0)
foreach(file IN LISTS module_files)
  copy(${precompiled}/modules/${file} ${SITE}/compiler/modules-${digest}/${file})
  list(APPEND compiler_files modules-${digest}/${file})
  string(JSON EXERCISES_MODULE_FILES SET "${EXERCISES_MODULE_FILES}" ${index}
         "\"compiler/modules-${digest}/${file}\"")
  math(EXPR index "${index} + 1")
endforeach()
configure_file(${WEB_DIR}/compiler-worker.js ${SITE}/compiler-worker.js @ONLY)
made(${SITE}/compiler-worker.js)
list(TRANSFORM compiler_files PREPEND ${SITE}/compiler/ OUTPUT_VARIABLE compiler_paths)
compress(FILES ${compiler_paths})
foreach(file IN LISTS compiler_paths)
  made(${file}.gz)
endforeach()

# Text as HTML shows it.
function(html_escape variable text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# The rows of programs.tsv one by one, by pattern: a list (file(STRINGS), or tabs turned into
# ";") would cut a description at its every ";".
file(READ ${PROGRAMS_TSV} rows)
set(list "[]")
set(index 0)
# The list of the page, in index.html as it comes: nothing moves when the page's script starts.
set(EXERCISES_LIST "")
while(NOT rows STREQUAL "")
  if(NOT rows MATCHES "^([^\t\n]*)\t([^\t\n]*)\t([^\t\n]*)\t([^\t\n]*)\t([^\t\n]*)\n")
    message(FATAL_ERROR "${PROGRAMS_TSV}: a row is not five fields separated by tabs")
  endif()
  set(name "${CMAKE_MATCH_1}")
  set(folder "${CMAKE_MATCH_2}")
  set(source "${CMAKE_MATCH_3}")
  set(description "${CMAKE_MATCH_4}")
  set(description_bg "${CMAKE_MATCH_5}")
  string(LENGTH "${CMAKE_MATCH_0}" length)
  string(SUBSTRING "${rows}" ${length} -1 rows)
  set(entry "{}")
  foreach(key name folder source description description_bg)
    string(JSON entry SET "${entry}" ${key} "\"${${key}}\"")
  endforeach()
  string(JSON list SET "${list}" ${index} "${entry}")
  math(EXPR index "${index} + 1")
  # A course's exercise (folder "course") is built apart, from its folder's NAME.cpp, and has
  # the Windows names of a program of one's own.
  set(windows "")
  if(folder STREQUAL "course")
    copy(${COURSE_BIN}/${name}.wasm ${SITE}/programs/${name}.wasm)
    copy(${COURSE_DIR}/${name}.cpp ${SITE}/source/${source})
    set(windows " data-windows=\"true\"")
  else()
    copy(${BIN}/${name}.wasm ${SITE}/programs/${name}.wasm)
    copy(${SOURCE_DIR}/${source} ${SITE}/source/${source})
  endif()
  html_escape(shown_name "${name}")
  html_escape(shown_source "${source}")
  # The README's words, with `names` set as code; in English, and in Bulgarian hidden until the
  # page's script shows the one of the page's language.
  set(descriptions "")
  foreach(language en bg)
    set(words "${description}")
    set(hidden "")
    if(language STREQUAL "bg")
      set(words "${description_bg}")
      set(hidden " hidden")
    endif()
    html_escape(words "${words}")
    string(REGEX REPLACE "`([^`]*)`" "<code>\\1</code>" words "${words}")
    string(APPEND descriptions "<span class=\"description\" lang=\"${language}\"${hidden}>${words}</span>")
  endforeach()
  string(APPEND EXERCISES_LIST
    "        <li><button type=\"button\" data-program=\"${shown_name}\" data-source=\"${shown_source}\"${windows}>"
    "<span class=\"name\">${shown_name}</span> ${descriptions}</button></li>\n")
endwhile()
file(WRITE ${SITE}/programs.json "${list}\n")
made(${SITE}/programs.json)
if(NOT DIALOGUES STREQUAL "")
  copy(${DIALOGUES} ${SITE}/dialogues.json)
endif()
set(EXERCISES_COUNT_WORD ${COUNT_WORD})
set(EXERCISES_COUNT_WORD_BG ${COUNT_WORD_BG})
configure_file(${WEB_DIR}/index.html ${SITE}/index.html @ONLY)
made(${SITE}/index.html)

# The page's icons, drawn from one drawing (icon.svg) by rsvg-convert, each again only when the
# drawing or the style sheet is newer than it: for the browser's tab (favicon.png), an installed
# app's (192 and 512 px), and the maskable one, the drawing kept to the middle 80% of a square of
# the page's panel colour (the drawing's own), inside the circle a launcher may cut it to; an
# iPhone's or iPad's home screen (apple-touch-icon.png), which rounds its corners itself, gets
# one of those.
file(READ ${WEB_DIR}/style.css style)
foreach(colour background panel)
  if(NOT style MATCHES "--${colour}: (#[0-9a-fA-F]+);")
    message(FATAL_ERROR "style.css names no --${colour} colour")
  endif()
  string(TOUPPER ${colour} name)
  set(PAGE_${name} ${CMAKE_MATCH_1})
endforeach()
function(icon file size)
  set(output ${SITE}/icons/${file})
  if(NOT EXISTS ${output} OR ${WEB_DIR}/icon.svg IS_NEWER_THAN ${output} OR ${WEB_DIR}/style.css IS_NEWER_THAN ${output})
    file(MAKE_DIRECTORY ${SITE}/icons)
    if("maskable" IN_LIST ARGN)
      math(EXPR drawn "${size} * 8 / 10")
      math(EXPR margin "(${size} - ${drawn}) / 2")
      set(placing --width=${drawn} --height=${drawn} --page-width=${size} --page-height=${size}
                  --left=${margin} --top=${margin} --background-color=${PAGE_PANEL})
    else()
      set(placing --width=${size} --height=${size})
    endif()
    execute_process(COMMAND ${RSVG_CONVERT} ${placing} --output=${output}.new ${WEB_DIR}/icon.svg
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "rsvg-convert could not draw ${file}")
    endif()
    file(RENAME ${output}.new ${output})
  endif()
  made(${output})
endfunction()
icon(favicon.png 32)
icon(apple-touch-icon.png 180 maskable)
set(PAGE_ICONS "[]")
set(index 0)
foreach(size_purpose 192:any 512:any 512:maskable)
  string(REPLACE ":" ";" size_purpose ${size_purpose})
  list(GET size_purpose 0 size)
  list(GET size_purpose 1 purpose)
  set(file icon-${size}.png)
  if(purpose STREQUAL "maskable")
    set(file maskable-${size}.png)
  endif()
  icon(${file} ${size} ${purpose})
  string(JSON PAGE_ICONS SET "${PAGE_ICONS}" ${index}
         "{\"src\": \"icons/${file}\", \"sizes\": \"${size}x${size}\", \"type\": \"image/png\", \"purpose\": \"${purpose}\"}")
  math(EXPR index "${index} + 1")
endforeach()

# The manifests that make the page an app one can install, one for each language: the English
# one describes the page as index.html's description does, the Bulgarian one in its own words,
# with the number of the programs in Bulgarian; both with the page's colours and its icons.
file(READ ${SITE}/index.html page)
if(NOT page MATCHES "<meta name=\"description\" content=\"([^\"]*)\"")
  message(FATAL_ERROR "index.html has no description")
endif()
# The description as the page shows it (its characters HTML's no more), then as a JSON string's.
set(text "${CMAKE_MATCH_1}")
string(REPLACE "&quot;" "\"" text "${text}")
string(REPLACE "&lt;" "<" text "${text}")
string(REPLACE "&gt;" ">" text "${text}")
string(REPLACE "&amp;" "&" text "${text}")
string(REPLACE "\\" "\\\\" text "${text}")
string(REPLACE "\"" "\\\"" PAGE_DESCRIPTION "${text}")
foreach(language en bg)
  configure_file(${WEB_DIR}/manifest.${language}.webmanifest ${SITE}/manifest.${language}.webmanifest @ONLY)
  made(${SITE}/manifest.${language}.webmanifest)
endforeach()

# What an older build left and this one did not make, and the folders that leaves empty.
get_property(site_files GLOBAL PROPERTY site_made)
file(GLOB_RECURSE present LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
foreach(file IN LISTS present)
  if(NOT file IN_LIST site_files AND NOT file STREQUAL "sw.js")
    file(REMOVE ${SITE}/${file})
  endif()
endforeach()
file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE ${SITE} ${SITE}/*)
list(SORT folders ORDER DESCENDING)  # a folder after the folders in it
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY ${SITE}/${folder})
    file(GLOB inside ${SITE}/${folder}/*)
    if(inside STREQUAL "")
      file(REMOVE_RECURSE ${SITE}/${folder})
    endif()
  endif()
endforeach()

# The service worker keeps every file this build made, under a version that is a hash of their
# contents (and of the worker's own code): a new build is a new worker, which keeps the new files
# and drops the old ones.
list(REMOVE_DUPLICATES site_files)
list(FILTER site_files EXCLUDE REGEX "^compiler/")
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
set(compiler "[]")
set(index 0)
foreach(file IN LISTS compiler_files)
  string(JSON compiler SET "${compiler}" ${index} "\"compiler/${file}\"")
  math(EXPR index "${index} + 1")
endforeach()
string(JSON compiler SET "{}" files "${compiler}")
string(JSON compiler SET "${compiler}" version "\"${clang_version}\"")
string(JSON SITE_FILES SET "${SITE_FILES}" compiler "${compiler}")
configure_file(${WEB_DIR}/sw.js ${SITE}/sw.js @ONLY)
