# Benchmarks: build/bench_* (run by `make bench`). They are not part of the test run.
if(benchmark_FOUND)
  add_executable(bench_search ${CMAKE_CURRENT_SOURCE_DIR}/bench/bench_search.cpp)
  target_link_libraries(bench_search PRIVATE digest tvdwriter benchmark::benchmark)
endif()
