# Benchmark of the info reader on the coreutils manual (build/bench_info, run by
# `make bench`). Not part of the test run.
if(benchmark_FOUND AND TARGET tvdimport)
  add_executable(bench_info ${CMAKE_CURRENT_SOURCE_DIR}/bench/bench_info.cpp)
  target_link_libraries(bench_info PRIVATE tvdimport benchmark::benchmark)
endif()
