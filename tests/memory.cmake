# Exhausted memory in the real terminal back end, in a tmux pane (skipped where tmux is
# missing): the panel, the exit code, the message and the terminal given back.
add_test(NAME tmux_memory
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tmux/memory_test.sh $<TARGET_FILE:tarvo>)
set_tests_properties(tmux_memory PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS tmux)
