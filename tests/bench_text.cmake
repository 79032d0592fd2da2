# Benchmarks of the text pipeline: formatting a long text, building a large contents and
# searching a digest (build/bench_text, run by `make bench`). Not part of the test run.
if(benchmark_FOUND)
  add_executable(bench_text ${CMAKE_CURRENT_SOURCE_DIR}/bench/bench_text.cpp)
  target_link_libraries(bench_text PRIVATE digest digestbuild benchmark::benchmark)
endif()
