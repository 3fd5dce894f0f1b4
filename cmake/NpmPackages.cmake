# install_npm_packages(FOLDER PACKAGE_DIR): installs the npm packages PACKAGE_DIR's lock file
# pins into FOLDER/node_modules (npm ci, with package.json and the lock file copied there, so
# that the source tree may be read-only), now, while CMake configures, unless the same lock file
# is installed there already.
function(install_npm_packages folder package_dir)
  find_program(EXERCISES_NPM npm REQUIRED)
  file(SHA256 ${package_dir}/package-lock.json lock)
  set(stamp ${folder}/installed.stamp)
  set(installed "")
  if(EXISTS ${stamp})
    file(READ ${stamp} installed)
  endif()
  if(installed STREQUAL lock)
    return()
  endif()
  message(STATUS "Installing the page's npm packages into ${folder}/node_modules")
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${package_dir}/package.json ${folder}/package.json)
  file(COPY_FILE ${package_dir}/package-lock.json ${folder}/package-lock.json)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env PUPPETEER_SKIP_DOWNLOAD=1 ${EXERCISES_NPM} ci --no-audit --no-fund
    WORKING_DIRECTORY ${folder}
    RESULT_VARIABLE failed
    OUTPUT_QUIET)
  if(failed)
    message(FATAL_ERROR "npm ci in ${folder} failed")
  endif()
  file(WRITE ${stamp} "${lock}")
endfunction()
