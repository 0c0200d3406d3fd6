# Run by cpack once the package is made: lintian's errors fail the packaging, its warnings are
# shown. CPACK_PACKAGE_FILES names the packages just written.
if(NOT CPACK_QUARVEL_LINTIAN)
  message(WARNING "lintian was not found, so the package is not checked")
  return()
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND ${CPACK_QUARVEL_LINTIAN} --fail-on error --display-info
                          ${package}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "lintian found errors in ${package}")
  endif()
  message(STATUS "lintian: no errors in ${package}")
endforeach()
