# Installs the pinned packages of the LSP client tests into MODULES_DIR with
# `npm ci`, unless the ones there came from the same package.json and lock file.
# Offline or without the registry the install fails: the build goes on, and the
# tests skip with the note left here.
set(stamp ${MODULES_DIR}/modules.stamp)
set(note ${MODULES_DIR}/modules-missing.txt)
file(SHA256 ${SOURCE_DIR}/package.json package_hash)
file(SHA256 ${SOURCE_DIR}/package-lock.json lock_hash)
set(wanted "${package_hash} ${lock_hash}\n")
if(EXISTS ${stamp})
  file(READ ${stamp} installed)
  if(installed STREQUAL wanted AND EXISTS ${MODULES_DIR}/node_modules)
    return()
  endif()
endif()
file(REMOVE ${stamp} ${note})
file(COPY ${SOURCE_DIR}/package.json ${SOURCE_DIR}/package-lock.json DESTINATION ${MODULES_DIR})
execute_process(
  COMMAND ${NPM} ci --prefix ${MODULES_DIR} --no-audit --no-fund --loglevel=error
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output
  TIMEOUT 300)
if(status EQUAL 0)
  file(WRITE ${stamp} "${wanted}")
else()
  file(WRITE ${note} "npm ci failed (${status}):\n${output}")
  message(STATUS "The LSP client tests will skip: npm ci failed (${status}); see ${note}")
endif()
