# The window-open benchmark's table written to a file, as bench/README's figures are taken: its
# header once and one row per measurement, however many measuring processes it starts. On an X
# display, where the window system's libraries flush a child's copy of what the parent has not
# written yet (offscreen, they do not).
execute_process(COMMAND ${XVFB_RUN} --auto-servernum env QT_QPA_PLATFORM=xcb ${BENCH} 100
                OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the benchmark failed with ${status}")
endif()
file(STRINGS ${OUTPUT} headers REGEX "^\\| measured ")
file(STRINGS ${OUTPUT} rows REGEX "^\\| (LoadTag alone|window open) \\| 100 \\|")
list(LENGTH headers header_count)
list(LENGTH rows row_count)
if(NOT header_count EQUAL 1 OR NOT row_count EQUAL 2)
  file(READ ${OUTPUT} table)
  message(FATAL_ERROR "${header_count} headers and ${row_count} rows instead of 1 and 2:\n${table}")
endif()
