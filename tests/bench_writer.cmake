# Speed of the terminal writer: the bytes for frames as the viewer draws them, on xterm's and
# tmux's strings (build/bench_writer, run by `make bench`). Not part of the test run.
if(benchmark_FOUND)
  add_executable(bench_writer ${CMAKE_CURRENT_SOURCE_DIR}/bench/bench_writer.cpp)
  target_link_libraries(bench_writer PRIVATE toolkit benchmark::benchmark)
  target_include_directories(bench_writer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
endif()
