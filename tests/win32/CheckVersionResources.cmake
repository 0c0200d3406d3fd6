# The programs' version resources, as Explorer's Details tab shows them: each names its
# copyright and licence (LegalCopyright) beside the version. The strings are UTF-16.
#   cmake -DPROGRAMS="a.exe;b.exe" -P CheckVersionResources.cmake
cmake_minimum_required(VERSION 3.25)

function(utf16_hex text result)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "(..)" "\\100" hex "${hex}")
  set(${result} "${hex}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(program IN LISTS PROGRAMS)
  file(READ "${program}" bytes HEX)
  foreach(wanted "LegalCopyright" "Copyright (c) 2026 Quarvel developers, MIT licence"
                 "ProductVersion")
    utf16_hex("${wanted}" hex)
    string(FIND "${bytes}" "${hex}" at)
    if(at EQUAL -1)
      string(APPEND failures "  ${program}: its version resource has no \"${wanted}\"\n")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "The version resources:\n${failures}")
endif()
