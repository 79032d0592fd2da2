# Benchmarks of the text pipeline: formatting a long text, building a large contents and
# searching a digest. Run build/text_bench by hand; they are not part of the test run.
if(benchmark_FOUND)
  add_executable(text_bench ${CMAKE_CURRENT_SOURCE_DIR}/bench_text/text_bench.cpp)
  target_link_libraries(text_bench PRIVATE viewer tvdwriter benchmark::benchmark)
endif()
