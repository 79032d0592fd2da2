# Benchmark of the lists of Go to heading and the Keywords dialog narrowing as the user types,
# on a digest of 30,000 headings and 30,000 keywords (build/bench_pick, run by `make bench`).
# Not part of the test run.
if(benchmark_FOUND)
  add_executable(bench_pick ${CMAKE_CURRENT_SOURCE_DIR}/bench/bench_pick.cpp)
  target_link_libraries(bench_pick PRIVATE viewer benchmark::benchmark)
endif()
