# The include graph of the whole tree: every folder includes only its own headers and those of
# the folders below it, no two folders hold a header of the same name, and no modules of a
# folder include each other in a loop (scripts/check-include-cycles.py); and the check itself
# on small trees that hold each of those faults.
find_program(TARVO_PYTHON3 NAMES python3 REQUIRED)
add_test(NAME layers_include_graph
         COMMAND ${TARVO_PYTHON3} ${CMAKE_SOURCE_DIR}/scripts/check-include-cycles.py
                 --root ${CMAKE_SOURCE_DIR})
add_test(NAME layers_include_check
         COMMAND ${TARVO_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/layers/include_check_test.py
                 ${CMAKE_SOURCE_DIR})
set_tests_properties(layers_include_graph layers_include_check PROPERTIES LABELS layers TIMEOUT 60)
