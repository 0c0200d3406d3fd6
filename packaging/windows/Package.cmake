# Makes the Windows zip and installer from the cross-built programs, in script mode:
#   cmake -DSOURCE_DIR=... -DOUTPUT_DIR=... -DVERSION=1.00 -DVERSION_QUAD=1.0.0.0
#         -DQUARVEL_EXE=... -DCONVERT_EXE=... -DMAKENSIS=... -DIMAGE_CONVERT=... [-DSTRIP=...]
#         [-DUNCOMPRESSED=ON] -P Package.cmake
# writes OUTPUT_DIR/quarvel-VERSION-win64.zip and OUTPUT_DIR/quarvel-VERSION-win64-setup.exe.
# Each is written under a temporary name and renamed when complete, so a failed run never
# leaves a package that looks finished.
cmake_minimum_required(VERSION 3.25)

foreach(name SOURCE_DIR OUTPUT_DIR VERSION VERSION_QUAD QUARVEL_EXE CONVERT_EXE MAKENSIS
             IMAGE_CONVERT)
  if(NOT ${name})
    message(FATAL_ERROR "Package.cmake: ${name} is not set or was not found (\"${${name}}\")")
  endif()
endforeach()

# Packages of an earlier run go first, so a run that fails leaves none behind to be taken for
# its own.
set(base quarvel-${VERSION}-win64)
set(zip "${OUTPUT_DIR}/${base}.zip")
set(setup "${OUTPUT_DIR}/${base}-setup.exe")
file(REMOVE "${zip}" "${setup}")

# A Linux program or a missing file must not end up in a Windows package: every Windows
# executable begins with the two bytes "MZ".
foreach(program IN ITEMS "${QUARVEL_EXE}" "${CONVERT_EXE}")
  if(NOT EXISTS "${program}")
    message(FATAL_ERROR "${program}: no such file; build the Windows programs first")
  endif()
  file(READ "${program}" magic LIMIT 2 HEX)
  if(NOT magic STREQUAL "4d5a")
    message(FATAL_ERROR "${program}: not a Windows executable")
  endif()
endforeach()

set(work "${OUTPUT_DIR}/package-windows")
set(stage "${work}/${base}")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${stage}")

file(COPY_FILE "${QUARVEL_EXE}" "${stage}/quarvel.exe")
file(COPY_FILE "${CONVERT_EXE}" "${stage}/quarvel-convert.exe")
if(STRIP)
  foreach(program quarvel.exe quarvel-convert.exe)
    execute_process(COMMAND "${STRIP}" "${stage}/${program}" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endif()

# Notepad and other Windows tools expect CRLF line ends in a text file.
function(copy_as_windows_text source target)
  file(READ "${source}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${target}" "${text}")
endfunction()
# The users' README, not the developers' one.
copy_as_windows_text("${SOURCE_DIR}/packaging/windows/README.txt" "${stage}/README.txt")
copy_as_windows_text("${SOURCE_DIR}/LICENSE" "${stage}/LICENSE.txt")

# The installer's icon holds every size the art generator draws.
set(icons)
foreach(size 16 32 48 64 128 256)
  list(APPEND icons "${SOURCE_DIR}/src/ui/resources/icon-${size}.png")
endforeach()
execute_process(COMMAND "${IMAGE_CONVERT}" ${icons} "${work}/quarvel.ico"
                COMMAND_ERROR_IS_FATAL ANY)
# The welcome and finish pages show the window's banner, cut to the 164 x 314 their picture
# takes, as the classic 24-bit BMP that NSIS reads.
execute_process(COMMAND "${IMAGE_CONVERT}" "${SOURCE_DIR}/src/ui/resources/banner.jpg"
                        -resize 164x314^ -gravity center -extent 164x314 -type TrueColor
                        "BMP3:${work}/welcome.bmp"
                COMMAND_ERROR_IS_FATAL ANY)

execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${work}/${base}.zip" --format=zip "${base}"
                WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${work}/${base}.zip" "${zip}")
message(STATUS "Windows zip: ${zip}")

# An installer stored without compression, for a test to read its texts.
set(uncompressed "")
if(UNCOMPRESSED)
  set(uncompressed "-DUNCOMPRESSED=1")
endif()
execute_process(
  COMMAND "${MAKENSIS}" -V2 -NOCD "-DVERSION=${VERSION}" "-DVERSION_QUAD=${VERSION_QUAD}" ${uncompressed}
          "-DSTAGE_DIR=${stage}" "-DICON=${work}/quarvel.ico" "-DWELCOME_BITMAP=${work}/welcome.bmp"
          "-DOUTFILE=${work}/${base}-setup.exe"
          "${SOURCE_DIR}/packaging/windows/quarvel.nsi"
  COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${work}/${base}-setup.exe" "${setup}")
message(STATUS "Windows installer: ${setup}")
