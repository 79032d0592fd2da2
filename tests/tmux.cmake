# Terminal tests: the real terminal back end in tmux panes (skipped where tmux is missing).
add_executable(tk_keyecho ${CMAKE_CURRENT_SOURCE_DIR}/tmux/keyecho.cpp)
target_link_libraries(tk_keyecho PRIVATE toolkit)

foreach(case keys mouse viewer ctrlc small smallquit size resize check signals colours ascii refusals
             wheel widemouse suspend)
  add_test(NAME tmux_${case}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tmux/terminal_test.sh ${case}
                   $<TARGET_FILE:tarvo> $<TARGET_FILE:tk_keyecho>)
  set_tests_properties(tmux_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS tmux)
endforeach()

# The viewer end to end on a digest that the test compiles with tvdc.
foreach(case contents reading history menubar layout relayout erase)
  add_test(NAME tmux_${case}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tmux/viewer_test.sh ${case}
                   $<TARGET_FILE:tarvo> $<TARGET_FILE:tvdc>)
  set_tests_properties(tmux_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS tmux)
endforeach()

# Signals and Esc while the viewer loads, imports, prints or waits for a key.
foreach(case signals esc)
  add_test(NAME tmux_stop_${case}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tmux/stop_test.sh ${case}
                   $<TARGET_FILE:tarvo> $<TARGET_FILE:tvdc>)
  set_tests_properties(tmux_stop_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS tmux)
endforeach()

# The standard input as the document, the keys from the terminal.
foreach(case markdown manpage empty)
  add_test(NAME tmux_pipe_${case}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tmux/pipe_test.sh ${case} $<TARGET_FILE:tarvo>)
  set_tests_properties(tmux_pipe_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS tmux)
endforeach()

# The terminal writer's scrolling, every cell checked against the script back end's screens.
foreach(size 200x60 80x24)
  add_test(NAME tmux_scroll_${size}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tmux/scroll_test.sh ${size} $<TARGET_FILE:tarvo>)
  set_tests_properties(tmux_scroll_${size} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS tmux)
endforeach()
