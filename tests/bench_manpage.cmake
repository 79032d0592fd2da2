# Benchmark of manual pages and links between documents against their anchors (man -l of the
# page; opening the page's .tvd) (build/bench_manpage, run by `make bench`).
if(benchmark_FOUND)
  add_executable(bench_manpage ${CMAKE_CURRENT_SOURCE_DIR}/bench/bench_manpage.cpp)
  target_link_libraries(bench_manpage PRIVATE viewer benchmark::benchmark)
endif()
