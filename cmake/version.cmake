# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the version header from its template: cmake -DSOURCE_DIR=... -DTEMPLATE=...
# -DOUTPUT=... -DPROJECT_VERSION=... -P version.cmake. Run at every build, it rewrites the
# header only when the commit (or whether the checkout has changes) is not what it says.
set(SOTRILKA_COMMIT "")
find_program(GIT_EXECUTABLE git)
if(GIT_EXECUTABLE)
  # Only a checkout of this tree itself: a source tarball unpacked inside some other
  # repository is no commit of it.
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --show-toplevel
    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
  if(status EQUAL 0)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
  endif()
  if(status EQUAL 0 AND top STREQUAL source)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} describe --always --dirty
      OUTPUT_VARIABLE SOTRILKA_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(SOTRILKA_COMMIT)
  set(SOTRILKA_FULL_VERSION "${PROJECT_VERSION} (${SOTRILKA_COMMIT})")
else()
  set(SOTRILKA_FULL_VERSION "${PROJECT_VERSION}")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
