# Installs the build into an empty folder, as cpack does, and checks what a Linux desktop and
# Debian find there: exactly the expected files, icons of the size their folder names, manual
# pages that are valid gzip and cover every option of --help, a copyright file carrying the
# licence's own text, and metainfo that matches the installed desktop entry.
cmake_minimum_required(VERSION 3.25)

set(failures "")
macro(fail text)
  string(APPEND failures "  ${text}\n")
endmacro()

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${WORK_DIR}
                        ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
set(root "${WORK_DIR}/usr")

set(icon_sizes 16 32 48 64 128 256)
set(expected
    bin/quarvel
    bin/quarvel-convert
    share/applications/quarvel.desktop
    share/doc/quarvel/changelog.gz
    share/doc/quarvel/copyright
    share/man/man1/quarvel-convert.1.gz
    share/man/man1/quarvel.1.gz
    share/metainfo/io.github.quarvel.Quarvel.metainfo.xml
    share/mime/packages/quarvel.xml)
foreach(size IN LISTS icon_sizes)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/quarvel.png)
endforeach()
file(GLOB_RECURSE installed RELATIVE "${root}" "${root}/*")
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  fail("installed files differ from the expected ones:\n    installed: ${installed}\n    expected: ${expected}")
endif()

# A PNG's width and height are the two big-endian 32-bit numbers at byte 16.
foreach(size IN LISTS icon_sizes)
  set(icon "${root}/share/icons/hicolor/${size}x${size}/apps/quarvel.png")
  if(NOT EXISTS "${icon}")
    continue()
  endif()
  file(READ "${icon}" signature LIMIT 8 HEX)
  file(READ "${icon}" dimensions OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${dimensions}" 0 8 width_hex)
  string(SUBSTRING "${dimensions}" 8 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
    fail("${size}x${size}/apps/quarvel.png is not a ${size} x ${size} PNG (${width} x ${height})")
  endif()
endforeach()

function(unzipped path result)
  execute_process(COMMAND ${GZIP} -dc "${path}" OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    set(text "")
  endif()
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

# Every long option the converter offers must appear in its manual page (where roff writes
# each "-" as "\-").
execute_process(COMMAND "${CONVERT_PROGRAM}" --help OUTPUT_VARIABLE help
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "--[a-z]+" options "${help}")
list(REMOVE_DUPLICATES options)
unzipped("${root}/share/man/man1/quarvel-convert.1.gz" convert_page)
if(NOT convert_page MATCHES "\\.TH QUARVEL-CONVERT \"1\"")
  fail("quarvel-convert.1.gz is not a manual page of section 1")
endif()
# The footer names the version; the page says what the help says, in the help's own words.
if(NOT convert_page MATCHES "\n\\.TH QUARVEL-CONVERT \"1\" \"[^\"]*\" \"Quarvel ${VERSION}\"")
  fail("quarvel-convert.1.gz has no footer with the version ${VERSION}")
endif()
foreach(jargon "REQUIRED" "TEXT" "INT:INT" "Print this help")
  string(FIND "${convert_page}" "${jargon}" found)
  if(NOT found EQUAL -1)
    fail("quarvel-convert.1.gz has the option parser's \"${jargon}\"")
  endif()
endforeach()
foreach(option IN LISTS options)
  string(REPLACE "-" "\\\\-" escaped "${option}")
  if(NOT convert_page MATCHES "${escaped}")
    fail("quarvel-convert.1.gz does not document ${option}")
  endif()
endforeach()
unzipped("${root}/share/man/man1/quarvel.1.gz" window_page)
if(NOT window_page MATCHES "^\\.TH QUARVEL 1 ")
  fail("quarvel.1.gz is not a manual page of section 1")
endif()
unzipped("${root}/share/doc/quarvel/changelog.gz" changelog)
if(NOT changelog MATCHES "^quarvel \\(")
  fail("changelog.gz does not hold the Debian changelog")
endif()

# DEP-5 gives the licence text one space in and writes empty lines as " .".
file(READ "${root}/share/doc/quarvel/copyright" copyright)
file(READ "${SOURCE_DIR}/LICENSE" licence)
string(REGEX MATCH "Permission is hereby granted.*" licence_body "${licence}")
string(REGEX REPLACE "\n \\.\n" "\n\n" copyright_text "${copyright}")
string(REGEX REPLACE "\n " "\n" copyright_text "${copyright_text}")
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
  fail("copyright is not in the machine-readable format")
endif()
if(licence_body STREQUAL "" OR NOT copyright_text MATCHES "License: Expat\n")
  fail("copyright names no Expat (MIT) licence")
else()
  string(FIND "${copyright_text}" "${licence_body}" at)
  if(at EQUAL -1)
    fail("copyright does not carry the text of LICENSE")
  endif()
endif()

# The file type the desktop entry claims is the one the installed MIME package gives the tags:
# the database built from it alone maps the tag suffix to that type.
file(STRINGS "${root}/share/applications/quarvel.desktop" mime_line REGEX "^MimeType=")
string(REGEX MATCH "application/[a-z0-9.+-]+" claimed "${mime_line}")
set(mime_dir "${WORK_DIR}/mime-database")
file(REMOVE_RECURSE "${mime_dir}")
file(COPY "${root}/share/mime/packages" DESTINATION "${mime_dir}")
execute_process(COMMAND ${UPDATE_MIME_DATABASE} "${mime_dir}"
                OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("update-mime-database refused share/mime/packages/quarvel.xml:\n${report}")
elseif(claimed STREQUAL "")
  fail("quarvel.desktop names no MimeType")
else()
  file(READ "${mime_dir}/globs2" globs)
  if(NOT globs MATCHES ":${claimed}:\\*\\.scenario_structure_bsp\n")
    fail("the MIME database maps *.scenario_structure_bsp to no ${claimed}:\n${globs}")
  endif()
endif()

# validate-tree also checks that the metainfo's launchable names an installed desktop entry.
execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net "${WORK_DIR}"
                OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("appstreamcli validate-tree failed:\n${report}")
endif()

if(failures)
  message(FATAL_ERROR "The installed tree in ${WORK_DIR}:\n${failures}")
endif()
