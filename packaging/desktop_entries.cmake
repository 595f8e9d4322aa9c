# SPDX-License-Identifier: GPL-3.0-or-later
# Writes and installs the desktop entries of the window programs. Run at install time, so
# that Exec and Path name the prefix actually installed to (cmake --install --prefix, or
# the package's /usr), never the configured one and never DESTDIR.
#
# Set by the install rule: SOTRILKA_ENTRY_TEMPLATE, SOTRILKA_ENTRY_WORK_DIR,
# SOTRILKA_BINDIR, SOTRILKA_DATADIR (as in GNUInstallDirs, relative or absolute),
# SOTRILKA_WITH_LAB (true when the lab is built).

function(sotrilka_full_install_dir dir out)
  if(IS_ABSOLUTE "${dir}")
    set(full "${dir}")
  else()
    set(full "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  cmake_path(ABSOLUTE_PATH full NORMALIZE)
  string(REGEX REPLACE "(.)/$" "\\1" full "${full}")
  set(${out} "${full}" PARENT_SCOPE)
endfunction()

# A string value: backslash, newline, tab and carriage return are escaped.
function(sotrilka_entry_string value out)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\t" "\\t" value "${value}")
  string(REPLACE "\r" "\\r" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The program for Exec: quoted when it holds a reserved character, % doubled, and then
# escaped as a string.
function(sotrilka_entry_exec program out)
  string(REPLACE "%" "%%" program "${program}")
  if(NOT program MATCHES "^[A-Za-z0-9/._+,=@:%-]+$")
    foreach(c "\\" "\"" "`" "$")
      string(REPLACE "${c}" "\\${c}" program "${program}")
    endforeach()
    set(program "\"${program}\"")
  endif()
  sotrilka_entry_string("${program}" program)
  set(${out} "${program}" PARENT_SCOPE)
endfunction()

sotrilka_full_install_dir("${SOTRILKA_BINDIR}" bindir)
sotrilka_full_install_dir("${SOTRILKA_DATADIR}/sotrilka" assetsdir)
sotrilka_full_install_dir("${SOTRILKA_DATADIR}/applications" applicationsdir)

# One work folder per prefix: installs to different prefixes may run at the same time.
string(MD5 prefix_hash "${bindir}\n${assetsdir}")
set(work_dir "${SOTRILKA_ENTRY_WORK_DIR}/${prefix_hash}")

set(entries
  "sotrilka_project_21|Sotrilka|An ant colony with guards and predators, on a world picture|Mravenci, potrava, pachové stopy, stráže a predátoři"
  "sotrilka_lite_21|Sotrilka Lite|The ant colony alone: ants, food and scent trails|Jen mravenci, potrava a pachové stopy")
if(SOTRILKA_WITH_LAB)
  list(APPEND entries
    "sotrilka_lab|Sotrilka Lab|Watch, steer and paint the ant colony: zoom, charts and a colour legend|Sledování, řízení a kreslení mraveniště: lupa, grafy a legenda barev| %f|application/x-sotrilka-run,image/bmp,image/png")
endif()
set(files "")
foreach(entry IN LISTS entries)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 program)
  list(GET fields 1 ENTRY_NAME)
  list(GET fields 2 ENTRY_COMMENT)
  list(GET fields 3 ENTRY_COMMENT_CS)
  # The lab opens a saved run or a picture given to it (a double click, "Open with").
  set(ENTRY_ARGS "")
  set(ENTRY_MIME_LINE "")
  list(LENGTH fields field_count)
  if(field_count GREATER 5)
    list(GET fields 4 ENTRY_ARGS)
    list(GET fields 5 mime)
    string(REPLACE "," ";" mime "${mime}")
    set(ENTRY_MIME_LINE "MimeType=${mime};\n")
  endif()
  sotrilka_entry_string("${bindir}/${program}" ENTRY_TRY_EXEC)
  sotrilka_entry_exec("${bindir}/${program}" ENTRY_EXEC)
  sotrilka_entry_string("${assetsdir}" ENTRY_PATH)
  configure_file("${SOTRILKA_ENTRY_TEMPLATE}" "${work_dir}/${program}.desktop" @ONLY)
  list(APPEND files "${work_dir}/${program}.desktop")
endforeach()

file(INSTALL DESTINATION "${applicationsdir}" TYPE FILE FILES ${files})
