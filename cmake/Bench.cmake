# Benchmarks: speed and memory goals live here, never in timed unit tests.
# Each file is one executable with its own main (BENCHMARK_MAIN()); gui_*.cpp link the Qt window.
find_package(benchmark QUIET)
file(GLOB bench_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
if(benchmark_FOUND AND bench_srcs)
  foreach(src ${bench_srcs})
    get_filename_component(name ${src} NAME_WE)
    if(name MATCHES "^gui_" AND NOT TARGET velmaren_gui)
      continue()
    endif()
    add_executable(bench_${name} ${src})
    if(name MATCHES "^gui_")
      target_link_libraries(bench_${name} PRIVATE velmaren_gui velmaren_sim benchmark::benchmark)
    else()
      target_link_libraries(bench_${name} PRIVATE velmaren_fakes velmaren_sim benchmark::benchmark)
    endif()
    if(VELMAREN_TESTS)
      # A quick run keeps every benchmark working; the numbers come from running it by hand.
      add_test(NAME bench_${name} COMMAND bench_${name} --benchmark_min_time=0.01)
      set_tests_properties(bench_${name} PROPERTIES LABELS bench TIMEOUT 120
                           ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
    endif()
  endforeach()
endif()
