# The set-up itself: configuring without the test tools, and the report `make test` prints.
add_test(NAME setup_configure
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/setup/configure_test.sh ${CMAKE_SOURCE_DIR}
                 ${CMAKE_COMMAND})
add_test(NAME setup_report
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/setup/report_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(setup_configure setup_report PROPERTIES LABELS setup TIMEOUT 120)
