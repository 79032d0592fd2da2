# Benchmark of opening a Markdown file or info manual through the import cache against opening
# the cached digest itself (build/bench_open, run by `make bench`). Not part of the test run.
if(benchmark_FOUND)
  add_executable(bench_open ${CMAKE_CURRENT_SOURCE_DIR}/bench/bench_open.cpp)
  target_link_libraries(bench_open PRIVATE viewer benchmark::benchmark)
endif()
