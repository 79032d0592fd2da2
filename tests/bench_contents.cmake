# The viewer's peak memory on a digest of 30,000 headings listed whole (build/bench_contents,
# run by `make bench`). Not part of the test run.
if(benchmark_FOUND)
  add_executable(bench_contents ${CMAKE_CURRENT_SOURCE_DIR}/bench/bench_contents.cpp)
  target_link_libraries(bench_contents PRIVATE digest digestbuild benchmark::benchmark)
  target_compile_definitions(bench_contents PRIVATE TARVO_PATH="$<TARGET_FILE:tarvo>")
  add_dependencies(bench_contents tarvo)
endif()
