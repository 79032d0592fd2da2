# Fuzzing the digest reader and the importers (Markdown, info) with libFuzzer. The main build
# may use another compiler, so each fuzz target is compiled by clang++ directly from the
# sources it reads with. Each runs for a bounded time as a test of the sanitizer build
# (TARVO_FUZZ, on there by default) and fails on any finding; without clang++ or its fuzzer
# runtime the tests are skipped.

option(TARVO_FUZZ "Run the digest reader's fuzz target as a test" ${TARVO_SANITIZE})
set(TARVO_FUZZ_SECONDS 45 CACHE STRING "How long the fuzz test runs, in seconds")

# The seed digests: tests/fuzz/corpus holds them; this program writes them anew.
add_executable(digest_fuzz_corpus ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/make_corpus.cpp)
target_link_libraries(digest_fuzz_corpus PRIVATE digestbuild)

if(TARVO_FUZZ)
  set(FUZZ_SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus)
  find_program(TARVO_CLANGXX NAMES clang++ clang++-14 clang++-15 clang++-16)
  set(FUZZ_USABLE FALSE)
  if(TARVO_CLANGXX)
    # The compiler is there; is its fuzzer runtime?
    set(probe ${CMAKE_CURRENT_BINARY_DIR}/fuzz_probe.cpp)
    file(WRITE ${probe} "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t *, size_t) { return 0; }\n")
    execute_process(COMMAND ${TARVO_CLANGXX} -fsanitize=fuzzer,address,undefined ${probe}
                            -o ${CMAKE_CURRENT_BINARY_DIR}/fuzz_probe
                    RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
    if(probe_result EQUAL 0)
      set(FUZZ_USABLE TRUE)
    endif()
  endif()

  if(FUZZ_USABLE)
    set(FUZZ_SOURCES
      ${CMAKE_SOURCE_DIR}/digest/VWRHEADR.cpp
      ${CMAKE_SOURCE_DIR}/digest/VWRBTOC.cpp
      ${CMAKE_SOURCE_DIR}/digest/VWRLINSP.cpp
      ${CMAKE_SOURCE_DIR}/digest/NEXTID.cpp
      ${CMAKE_SOURCE_DIR}/digest/vwrfmt.cpp
      ${CMAKE_SOURCE_DIR}/digest/srchtext.cpp
      ${CMAKE_SOURCE_DIR}/digest/vwrmatch.cpp
      ${CMAKE_SOURCE_DIR}/digest/vwrregex.cpp
      ${CMAKE_SOURCE_DIR}/digest/vwrdecode.cpp
      ${CMAKE_SOURCE_DIR}/digest/vwrtarea.cpp
      ${CMAKE_SOURCE_DIR}/common/memalloc.cpp
      ${CMAKE_SOURCE_DIR}/common/check.cpp
      ${CMAKE_SOURCE_DIR}/common/workpool.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/digest_fuzz.cpp)
    set(FUZZ_FLAGS -std=c++20 -g -O1 -Wall -Wextra
        -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    if(TARVO_WERROR)
      list(APPEND FUZZ_FLAGS -Werror)
    endif()
    set(FUZZ_BIN ${CMAKE_BINARY_DIR}/digest_fuzz)
    add_custom_command(
      OUTPUT ${FUZZ_BIN}
      COMMAND ${TARVO_CLANGXX} ${FUZZ_FLAGS}
              -I${CMAKE_SOURCE_DIR}/digest -I${CMAKE_SOURCE_DIR}/common
              ${FUZZ_SOURCES} -lre2 -o ${FUZZ_BIN}
      DEPENDS ${FUZZ_SOURCES} ${CMAKE_SOURCE_DIR}/digest/VWRHEADR.h ${CMAKE_SOURCE_DIR}/digest/VWRBTOC.h
              ${CMAKE_SOURCE_DIR}/digest/vwrfmt.h ${CMAKE_SOURCE_DIR}/digest/vwrmatch.h
              ${CMAKE_SOURCE_DIR}/digest/vwrregex.h
              ${CMAKE_SOURCE_DIR}/digest/VWRLINSP.h ${CMAKE_SOURCE_DIR}/digest/vwrdecode.h
              ${CMAKE_SOURCE_DIR}/digest/vwrtarea.h ${CMAKE_SOURCE_DIR}/digest/hdcode.h
              ${CMAKE_SOURCE_DIR}/common/memalloc.h
              ${CMAKE_SOURCE_DIR}/common/check.h ${CMAKE_SOURCE_DIR}/common/workpool.h
      COMMENT "Building the digest reader's fuzz target with clang++"
      VERBATIM)
    add_custom_target(digest_fuzz ALL DEPENDS ${FUZZ_BIN})

    # New inputs go to a work directory in the build tree, never into the committed seeds.
    set(FUZZ_WORK ${CMAKE_BINARY_DIR}/fuzz-work)
    add_test(NAME digest_fuzz
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
              ${FUZZ_BIN} -max_total_time=${TARVO_FUZZ_SECONDS} -max_len=8192 -rss_limit_mb=2048
              -timeout=10 -print_final_stats=1 -artifact_prefix=${FUZZ_WORK}/
              ${FUZZ_WORK}/corpus ${FUZZ_SEEDS})
    set_tests_properties(digest_fuzz PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED digest_fuzz_dirs LABELS fuzz)
    add_test(NAME digest_fuzz_dirs
      COMMAND ${CMAKE_COMMAND} -E make_directory ${FUZZ_WORK}/corpus)
    set_tests_properties(digest_fuzz_dirs PROPERTIES FIXTURES_SETUP digest_fuzz_dirs LABELS fuzz)

    # The importers: their readers, the import core and the digest writer with the rules it
    # shares with the compiler (digestbuild), md4c, zlib and RE2 (the digest library's search)
    # from the system.
    file(GLOB IMPORT_FUZZ_SOURCES CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/import/*.cpp ${CMAKE_SOURCE_DIR}/digestbuild/*.cpp
         ${CMAKE_SOURCE_DIR}/digest/*.cpp ${CMAKE_SOURCE_DIR}/common/*.cpp)
    list(APPEND IMPORT_FUZZ_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/import_fuzz.cpp)
    file(GLOB IMPORT_FUZZ_HEADERS CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/import/*.h ${CMAKE_SOURCE_DIR}/digestbuild/*.h
         ${CMAKE_SOURCE_DIR}/digest/*.h ${CMAKE_SOURCE_DIR}/common/*.h)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(FUZZ_MD4C REQUIRED md4c)
    set(IMPORT_FUZZ_INCLUDES)
    foreach(dir import digestbuild digest common)
      list(APPEND IMPORT_FUZZ_INCLUDES -I${CMAKE_SOURCE_DIR}/${dir})
    endforeach()
    foreach(dir ${FUZZ_MD4C_INCLUDE_DIRS})
      list(APPEND IMPORT_FUZZ_INCLUDES -I${dir})
    endforeach()
    set(IMPORT_FUZZ_BIN ${CMAKE_BINARY_DIR}/import_fuzz)
    add_custom_command(
      OUTPUT ${IMPORT_FUZZ_BIN}
      COMMAND ${TARVO_CLANGXX} ${FUZZ_FLAGS} -pthread -DTARVO_VERSION="${PROJECT_VERSION}"
              ${IMPORT_FUZZ_INCLUDES} ${IMPORT_FUZZ_SOURCES} -o ${IMPORT_FUZZ_BIN}
              ${FUZZ_MD4C_LDFLAGS} -lz -lre2
      DEPENDS ${IMPORT_FUZZ_SOURCES} ${IMPORT_FUZZ_HEADERS}
      COMMENT "Building the importers' fuzz target with clang++"
      VERBATIM)
    add_custom_target(import_fuzz ALL DEPENDS ${IMPORT_FUZZ_BIN})
    set(IMPORT_FUZZ_SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/import-corpus)
    set(IMPORT_FUZZ_WORK ${CMAKE_BINARY_DIR}/import-fuzz-work)
    add_test(NAME import_fuzz
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
              ${IMPORT_FUZZ_BIN} -max_total_time=${TARVO_FUZZ_SECONDS} -max_len=16384
              -rss_limit_mb=2048 -timeout=10 -print_final_stats=1
              -artifact_prefix=${IMPORT_FUZZ_WORK}/ ${IMPORT_FUZZ_WORK}/corpus ${IMPORT_FUZZ_SEEDS})
    set_tests_properties(import_fuzz PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED import_fuzz_dirs LABELS fuzz)
    add_test(NAME import_fuzz_dirs
      COMMAND ${CMAKE_COMMAND} -E make_directory ${IMPORT_FUZZ_WORK}/corpus)
    set_tests_properties(import_fuzz_dirs PROPERTIES FIXTURES_SETUP import_fuzz_dirs LABELS fuzz)
  else()
    message(STATUS "clang++ with its fuzzer runtime not found: the fuzz tests are skipped")
    foreach(target digest_fuzz import_fuzz)
      add_test(NAME ${target}
        COMMAND sh -c "echo 'clang++ with -fsanitize=fuzzer is not available: skipped'; exit 77")
      set_tests_properties(${target} PROPERTIES SKIP_RETURN_CODE 77 LABELS fuzz)
    endforeach()
  endif()
endif()
