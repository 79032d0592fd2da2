# Benchmarks of the whole import (build/bench_import, run by `make bench`): the coreutils info
# manual and a large Markdown text made into digests. Not part of the test run.
if(benchmark_FOUND AND TARGET tvdimport)
  add_executable(bench_import ${CMAKE_CURRENT_SOURCE_DIR}/bench/bench_import.cpp)
  target_link_libraries(bench_import PRIVATE tvdimport benchmark::benchmark)
endif()
