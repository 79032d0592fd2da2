# The key lists of the README, the man page and the General Help against the built program's
# key tables (tarvo --keys-table with an empty XDG_CONFIG_HOME): every binding of the contents,
# no-digest, text and global tables is named, and no key is named for a screen that does not
# bind it; and the check itself on a README with a key left out and one added.
find_program(TARVO_PYTHON3 NAMES python3 REQUIRED)
add_test(NAME keydocs_lists_match_tables
         COMMAND ${TARVO_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/keydocs/check_key_docs.py
                 $<TARGET_FILE:tarvo> ${CMAKE_SOURCE_DIR})
add_test(NAME keydocs_check_sees_faults
         COMMAND ${TARVO_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/keydocs/check_key_docs.py
                 --self-test $<TARGET_FILE:tarvo> ${CMAKE_SOURCE_DIR})
set_tests_properties(keydocs_lists_match_tables keydocs_check_sees_faults
                     PROPERTIES LABELS keydocs TIMEOUT 60)
