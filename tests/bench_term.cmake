# Bytes the terminal back end writes for start-up, one Down and one PgDn, against less
# (build/bench_term, run by `make bench`). Not part of the test run.
if(benchmark_FOUND)
  add_executable(bench_term ${CMAKE_CURRENT_SOURCE_DIR}/bench/bench_term.cpp)
  target_link_libraries(bench_term PRIVATE benchmark::benchmark util)
  target_compile_definitions(bench_term PRIVATE
    TARVO_PATH="$<TARGET_FILE:tarvo>" TVDC_PATH="$<TARGET_FILE:tvdc>"
    GUIDE_PATH="${CMAKE_BINARY_DIR}/tarvo.tvd")
  add_dependencies(bench_term tarvo tvdc guide)
endif()
