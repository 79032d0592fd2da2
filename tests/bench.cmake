# Benchmarks: build/bench_* (run by `make bench`). They are not part of the test run.
if(benchmark_FOUND)
  add_executable(bench_search ${CMAKE_CURRENT_SOURCE_DIR}/bench/bench_search.cpp)
  target_link_libraries(bench_search PRIVATE digest digestbuild benchmark::benchmark)
  find_package(ZLIB)
  if(ZLIB_FOUND)
    add_executable(bench_decode ${CMAKE_CURRENT_SOURCE_DIR}/bench/bench_decode.cpp)
    target_link_libraries(bench_decode PRIVATE digest digestbuild benchmark::benchmark ZLIB::ZLIB)
  endif()
endif()

# The search through the viewer's script back end against grep, and the viewer's peak memory.
if(benchmark_FOUND)
  add_executable(bench_grep ${CMAKE_CURRENT_SOURCE_DIR}/bench/bench_grep.cpp)
  target_link_libraries(bench_grep PRIVATE digest digestbuild benchmark::benchmark util)
  target_compile_definitions(bench_grep PRIVATE TARVO_PATH="$<TARGET_FILE:tarvo>")
  add_dependencies(bench_grep tarvo)
endif()
