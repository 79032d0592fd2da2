# The search across a directory against grep (build/bench_shelf).
if(benchmark_FOUND)
  add_executable(bench_shelf ${CMAKE_CURRENT_SOURCE_DIR}/bench/bench_shelf.cpp)
  target_link_libraries(bench_shelf PRIVATE viewer digestbuild benchmark::benchmark)
endif()
