# No key code compared outside the places that own keys (scripts/check-key-codes.py): the key
# tables, the terminal and script decoders with the toolkit's event reading, the list window's
# and the menu bar's own keys, and the field editor's table; and the check itself on a copy of
# the tree with a comparison of each kind planted in it.
find_program(TARVO_PYTHON3 NAMES python3 REQUIRED)
add_test(NAME keycodes_only_in_the_tables
         COMMAND ${TARVO_PYTHON3} ${CMAKE_SOURCE_DIR}/scripts/check-key-codes.py
                 --root ${CMAKE_SOURCE_DIR})
add_test(NAME keycodes_check_finds_planted
         COMMAND ${TARVO_PYTHON3} ${CMAKE_SOURCE_DIR}/scripts/check-key-codes.py
                 --self-test ${CMAKE_SOURCE_DIR})
set_tests_properties(keycodes_only_in_the_tables keycodes_check_finds_planted
                     PROPERTIES LABELS keycodes TIMEOUT 60)
