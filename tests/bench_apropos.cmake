# Benchmark of tarvo -k WORD against man-db's apropos with the same word, the info manuals of
# the machine already in the import cache (build/bench_apropos, run by `make bench`). Not part
# of the test run.
if(benchmark_FOUND)
  add_executable(bench_apropos ${CMAKE_CURRENT_SOURCE_DIR}/bench/bench_apropos.cpp)
  target_link_libraries(bench_apropos PRIVATE benchmark::benchmark)
  target_compile_definitions(bench_apropos PRIVATE TARVO_PATH="$<TARGET_FILE:tarvo>")
  add_dependencies(bench_apropos tarvo)
endif()
