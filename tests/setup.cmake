# The set-up itself: configuring without the test tools, and the report `make test` prints.
add_test(NAME setup_configure
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/setup/configure_test.sh ${CMAKE_SOURCE_DIR}
                 ${CMAKE_COMMAND})
add_test(NAME setup_report
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/setup/report_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(setup_configure setup_report PROPERTIES LABELS setup TIMEOUT 120)

# The man pages against the programs' help, and the completions of tarvo and tvdc, run on the
# built programs.
add_test(NAME setup_manpages
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/setup/manpages_test.sh ${CMAKE_SOURCE_DIR}
                 $<TARGET_FILE:tarvo> $<TARGET_FILE:tvdc>)
add_test(NAME setup_completion
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/setup/completion_test.sh ${CMAKE_SOURCE_DIR}
                 $<TARGET_FILE:tarvo> $<TARGET_FILE:tvdc>)
# The Debian package, built by cpack from this tree and unpacked into a temporary directory.
add_test(NAME setup_package
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/setup/package_test.sh ${CMAKE_BINARY_DIR}
                 ${PROJECT_VERSION})
set_tests_properties(setup_manpages setup_completion setup_package PROPERTIES LABELS setup TIMEOUT 300
                     SKIP_RETURN_CODE 77)
