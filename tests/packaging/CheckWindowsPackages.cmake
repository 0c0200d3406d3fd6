# Makes the Windows zip and installer from two stand-in programs and checks them: the zip holds
# exactly the programs, README.txt and LICENSE.txt in one folder, the texts with CRLF line
# ends, the installer is a 64-bit Windows program, and nothing else is left in the output
# folder. Then a missing program and a program that is not a Windows one are each refused,
# leaving no package, not even one of an earlier run.
cmake_minimum_required(VERSION 3.25)

set(failures "")
macro(fail text)
  string(APPEND failures "  ${text}\n")
endmacro()

file(REMOVE_RECURSE "${WORK_DIR}")
set(bin "${WORK_DIR}/bin")
set(out "${WORK_DIR}/out")
file(MAKE_DIRECTORY "${bin}" "${out}")
# Two different stand-ins, so a swapped pair shows.
file(WRITE "${bin}/quarvel.exe" "MZ stand-in for the window\n")
file(WRITE "${bin}/quarvel-convert.exe" "MZ stand-in for the converter\n")
file(WRITE "${bin}/linux-program" "#!/bin/sh\necho not a Windows program\n")

function(make_packages window converter result output)
  execute_process(COMMAND ${CMAKE_COMMAND} ${ARGN}
                          -DSOURCE_DIR=${SOURCE_DIR} -DOUTPUT_DIR=${out}
                          -DVERSION=${VERSION} -DVERSION_QUAD=1.0.0.0
                          -DQUARVEL_EXE=${window} -DCONVERT_EXE=${converter}
                          -DMAKENSIS=${MAKENSIS} -DIMAGE_CONVERT=${IMAGE_CONVERT}
                          -P ${SOURCE_DIR}/packaging/windows/Package.cmake
                  RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${result} ${status} PARENT_SCOPE)
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

set(base quarvel-${VERSION}-win64)
set(zip "${out}/${base}.zip")
set(setup "${out}/${base}-setup.exe")

make_packages("${bin}/quarvel.exe" "${bin}/quarvel-convert.exe" status output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Package.cmake failed on good programs:\n${output}")
endif()

file(GLOB left RELATIVE "${out}" "${out}/*")
list(SORT left)
set(wanted ${base}-setup.exe ${base}.zip package-windows)
list(SORT wanted)
if(NOT left STREQUAL wanted)
  fail("the output folder holds ${left} instead of ${wanted}")
endif()

set(unzipped "${WORK_DIR}/unzipped")
file(MAKE_DIRECTORY "${unzipped}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${zip}" WORKING_DIRECTORY "${unzipped}"
                COMMAND_ERROR_IS_FATAL ANY)
file(GLOB_RECURSE entries RELATIVE "${unzipped}" "${unzipped}/*")
list(SORT entries)
set(wanted ${base}/LICENSE.txt ${base}/README.txt ${base}/quarvel-convert.exe ${base}/quarvel.exe)
list(SORT wanted)
if(NOT entries STREQUAL wanted)
  fail("the zip holds ${entries} instead of ${wanted}")
endif()

foreach(program quarvel.exe quarvel-convert.exe)
  file(SHA256 "${bin}/${program}" built)
  file(SHA256 "${unzipped}/${base}/${program}" zipped)
  if(NOT built STREQUAL zipped)
    fail("the zip's ${program} is not the program that was built")
  endif()
endforeach()

# The bytes of a file as "4d,49,...,0a,": every comma ends a byte, so "0a," is always a
# whole line feed and never the halves of two bytes.
function(spaced_bytes path result)
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "(..)" "\\1," hex "${hex}")
  set(${result} "${hex}" PARENT_SCOPE)
endfunction()

foreach(pair "packaging/windows/README.txt:README.txt" "LICENSE:LICENSE.txt")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 text_file)
  spaced_bytes("${SOURCE_DIR}/${source}" original)
  spaced_bytes("${unzipped}/${base}/${text_file}" zipped)
  string(REPLACE "0a," "0d,0a," with_crlf "${original}")
  if(NOT zipped STREQUAL with_crlf)
    fail("${text_file} is not ${source} with CRLF line ends")
  endif()
endforeach()

# The README is the users' one: how to use the programs on Windows, nothing on building them.
file(READ "${unzipped}/${base}/README.txt" readme)
foreach(wanted "quarvel-convert.exe C:\\Levels\\*.scenario_structure_bsp" "%LOCALAPPDATA%\\Programs\\Quarvel"
               "Uninstall.exe" "File > Open...")
  string(FIND "${readme}" "${wanted}" at)
  if(at EQUAL -1)
    fail("README.txt does not tell \"${wanted}\"")
  endif()
endforeach()
foreach(unwanted "make " "cmake" "Debian" "apt " "fuzz" "Wine" "MinGW")
  string(FIND "${readme}" "${unwanted}" at)
  if(NOT at EQUAL -1)
    fail("README.txt speaks of building (\"${unwanted}\")")
  endif()
endforeach()

# A Windows program starts with "MZ"; the 32-bit number at 0x3c is where its "PE\0\0" header
# sits, followed by the machine: 0x8664 (little-endian) for x86-64.
if(EXISTS "${setup}")
  file(READ "${setup}" magic LIMIT 2 HEX)
  file(READ "${setup}" pe_offset_hex OFFSET 60 LIMIT 4 HEX)
  string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" pe_offset_hex "${pe_offset_hex}")
  math(EXPR pe_offset "0x${pe_offset_hex}")
  file(READ "${setup}" header OFFSET ${pe_offset} LIMIT 6 HEX)
  if(NOT magic STREQUAL "4d5a" OR NOT header STREQUAL "504500006486")
    fail("${base}-setup.exe is not a 64-bit Windows program (PE header ${header})")
  endif()
endif()

# The installer's pages speak of Quarvel: no branding line with the installer maker's name and
# version, no advice to close other programs so that system files can be updated (Quarvel
# updates none), the MIT licence as a notice rather than an agreement to accept, and window
# titles of the program's name and version. Its texts are UTF-16, readable in an installer
# stored without compression.
function(utf16_hex text result)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "(..)" "\\100" hex "${hex}")
  set(${result} "${hex}" PARENT_SCOPE)
endfunction()
make_packages("${bin}/quarvel.exe" "${bin}/quarvel-convert.exe" status output -DUNCOMPRESSED=ON)
if(NOT status EQUAL 0)
  fail("Package.cmake failed on an uncompressed installer:\n${output}")
else()
  file(READ "${setup}" installer HEX)
  foreach(unwanted "Nullsoft Install System" "update relevant system files"
                   "You must accept the agreement" "I Agree")
    utf16_hex("${unwanted}" hex)
    string(FIND "${installer}" "${hex}" at)
    if(NOT at EQUAL -1)
      fail("the installer still says \"${unwanted}\"")
    endif()
  endforeach()
  foreach(wanted "Quarvel ${VERSION} Setup" "Quarvel ${VERSION} Uninstall" "MIT licence")
    utf16_hex("${wanted}" hex)
    string(FIND "${installer}" "${hex}" at)
    if(at EQUAL -1)
      fail("the installer never says \"${wanted}\"")
    endif()
  endforeach()
endif()

# Each refusal names the bad program and leaves no package behind.
foreach(case "missing:${bin}/absent.exe" "not Windows:${bin}/linux-program")
  string(REGEX REPLACE "^([^:]*):(.*)$" "\\1;\\2" case "${case}")
  list(GET case 0 what)
  list(GET case 1 bad)
  file(WRITE "${zip}" "an earlier run's zip")
  file(WRITE "${setup}" "an earlier run's installer")
  make_packages("${bad}" "${bin}/quarvel-convert.exe" status output)
  if(status EQUAL 0)
    fail("a ${what} window program was packaged")
  endif()
  string(FIND "${output}" "${bad}" named)
  if(named EQUAL -1)
    fail("refusing a ${what} window program, the message does not name it:\n${output}")
  endif()
  if(EXISTS "${zip}" OR EXISTS "${setup}")
    fail("refusing a ${what} window program left a package behind")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "The Windows packages in ${out}:\n${failures}")
endif()
