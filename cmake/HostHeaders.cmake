# quarvel_host_headers(TARGET ENTRY...): an interface target whose include folder holds only the
# named entries of the build machine's /usr/include (header-only libraries that Debian packages
# for the host but not for MinGW), so that no other host header can reach a cross-build.
function(quarvel_host_headers target)
  set(folder ${CMAKE_BINARY_DIR}/host-headers/${target})
  file(MAKE_DIRECTORY ${folder})
  foreach(entry IN LISTS ARGN)
    if(NOT EXISTS /usr/include/${entry})
      message(FATAL_ERROR "/usr/include/${entry} is missing (scripts/install-deps installs it)")
    endif()
    file(CREATE_LINK /usr/include/${entry} ${folder}/${entry} SYMBOLIC)
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${folder})
endfunction()
