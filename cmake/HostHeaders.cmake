# quarvel_host_headers(TARGET ENTRY...): an interface target whose include folder holds only the
# named entries of the build machine's include folder (header-only libraries that Debian
# packages for the host but not for MinGW), so that no other host header can reach a
# cross-build. The entries are found as CMake finds headers, beside the bin folders on PATH and
# outside the cross-build's root.
function(quarvel_host_headers target)
  set(folder ${CMAKE_BINARY_DIR}/host-headers/${target})
  file(MAKE_DIRECTORY ${folder})
  foreach(entry IN LISTS ARGN)
    find_path(host_include ${entry} NO_CMAKE_FIND_ROOT_PATH NO_CACHE)
    if(NOT host_include)
      message(FATAL_ERROR "${entry} is not in the build machine's include folder "
                          "(scripts/install-deps installs it)")
    endif()
    file(CREATE_LINK ${host_include}/${entry} ${folder}/${entry} SYMBOLIC)
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${folder})
endfunction()
