# The digest compiler's tests: in-process tests of its modules (tvdclib), the digest library's
# formatter and the screen's glyphs (toolkit) to compare tvdc text with, and the built tvdc run
# as a process.
if(TARGET tvdc_tests)
  target_link_libraries(tvdc_tests PRIVATE tvdclib toolkit tvdimport)
  add_dependencies(tvdc_tests tvdc guide)
  target_compile_definitions(tvdc_tests PRIVATE
    TVDC_BIN="$<TARGET_FILE:tvdc>"
    TARVO_GUIDE="${CMAKE_BINARY_DIR}/tarvo.tvd"
    TARVO_GUIDE_SOURCE="${CMAKE_SOURCE_DIR}/docs/tarvo.tvs")
endif()
