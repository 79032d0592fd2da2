# The shape of the code: the sources in the committed style (scripts/check-format.sh with
# clang-format 14, skipped with a message under another version) and the check itself on a
# small tree with one file out of style; no function of the shipped code over 80 lines or
# nested deeper than 4 (scripts/check-function-size.py, clang-tidy over this build's compile
# commands), and the same check with a bound of 30 lines, which the code passes over, so that
# a check that finds nothing shows.
add_test(NAME shape_format COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-format.sh ${CMAKE_SOURCE_DIR})
add_test(NAME shape_format_check
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/format/check_format_test.sh
                 ${CMAKE_SOURCE_DIR}/scripts/check-format.sh)
find_program(TARVO_PYTHON3_SHAPE NAMES python3 REQUIRED)
add_test(NAME shape_function_size
         COMMAND ${TARVO_PYTHON3_SHAPE} ${CMAKE_SOURCE_DIR}/scripts/check-function-size.py
                 --build ${CMAKE_BINARY_DIR})
add_test(NAME shape_function_size_finds
         COMMAND ${TARVO_PYTHON3_SHAPE} ${CMAKE_SOURCE_DIR}/scripts/check-function-size.py
                 --build ${CMAKE_BINARY_DIR} --lines 30 --expect-findings)
set_tests_properties(shape_format shape_format_check shape_function_size shape_function_size_finds
                     PROPERTIES LABELS shape TIMEOUT 300 SKIP_RETURN_CODE 77)
