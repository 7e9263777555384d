# Helpers that give every library the same shape: sources, Tests/, Fuzz/ and Benchmarks/.

# zelio_add_library(<target> SOURCES ... LIBS ...)
function(zelio_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    # A library whose first sources are still to come.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/Source)
    target_link_libraries(${target} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/Source)
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()

# zelio_add_tests(<target> SOURCES ... LIBS ...): one test executable per library; ctest runs
# every test in a process of its own so that set-once process state starts fresh.
function(zelio_add_tests target)
  if(NOT ZELIO_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} ZelioTestSupport GTest::gmock)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ZELIO_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/Tests/Data")
endfunction()

# zelio_add_fuzzer(<name> SOURCE <file> LIBS ...): a libFuzzer harness. Its seeds sit in
# Fuzz/Corpus/<name>/. In the fuzz build it links libFuzzer; in the test build it links a small
# main that replays every seed, so the harness keeps compiling and its seeds keep passing.
function(zelio_add_fuzzer name)
  cmake_parse_arguments(ARG "" "SOURCE" "LIBS" ${ARGN})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/Fuzz/Corpus/${name})
  if(ZELIO_FUZZ)
    add_executable(${name} ${ARG_SOURCE})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY ZELIO_FUZZERS "${name}|${corpus}")
  elseif(ZELIO_TESTS)
    add_executable(${name}Replay ${ARG_SOURCE})
    target_link_libraries(${name}Replay PRIVATE ${ARG_LIBS} ZelioFuzzReplayMain)
    add_test(NAME ${name}.SeedReplay COMMAND ${name}Replay ${corpus})
  endif()
endfunction()

# zelio_add_benchmark(<target> SOURCES ... LIBS ...): run on demand, never by ctest.
function(zelio_add_benchmark target)
  if(NOT ZELIO_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark_main)
endfunction()

# zelio_add_layout_library(<target> LIBS ... TEST_LIBS ...): the usual case. The library is every
# .cpp below the current folder except Tests/, Fuzz/ and Benchmarks/; Tests/*.cpp form
# <target>Tests; each Fuzz/<Name>Fuzzer.cpp is a harness; Benchmarks/*.cpp form <target>Benchmarks.
function(zelio_add_layout_library target)
  cmake_parse_arguments(ARG "" "" "LIBS;TEST_LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(sources)
  foreach(f IN LISTS all)
    file(RELATIVE_PATH rel ${dir} ${f})
    if(NOT rel MATCHES "(^|/)(Tests|Fuzz|Benchmarks)/")
      list(APPEND sources ${f})
    endif()
  endforeach()
  zelio_add_library(${target} SOURCES ${sources} LIBS ${ARG_LIBS})

  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${dir}/Tests/*.cpp)
  if(tests)
    zelio_add_tests(${target}Tests SOURCES ${tests} LIBS ${target} ${ARG_TEST_LIBS})
  endif()
  file(GLOB fuzzers CONFIGURE_DEPENDS ${dir}/Fuzz/*Fuzzer.cpp)
  foreach(f IN LISTS fuzzers)
    get_filename_component(name ${f} NAME_WE)
    zelio_add_fuzzer(${name} SOURCE ${f} LIBS ${target})
  endforeach()
  file(GLOB benches CONFIGURE_DEPENDS ${dir}/Benchmarks/*.cpp)
  if(benches)
    zelio_add_benchmark(${target}Benchmarks SOURCES ${benches} LIBS ${target})
  endif()
endfunction()
