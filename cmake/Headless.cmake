# The headless programs: velmaren-cli for scripts and velmaren-exporter for Prometheus, on a Qt-free client core.
file(GLOB VELMAREN_HEADLESS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/headless/*.cpp)
add_library(velmaren_headless STATIC ${VELMAREN_HEADLESS_SOURCES})
target_link_libraries(velmaren_headless PUBLIC velmaren_core)

# Qt's UDP sockets, timers and the shared command line without the widget libraries: the sources of the Qt platform that use only
# QtCore and QtNetwork (their shared header names widget types, so the widget headers are needed to compile).
add_library(velmaren_qtnet STATIC ${CMAKE_SOURCE_DIR}/src/platform/qt/QtNetwork.cpp
                                  ${CMAKE_SOURCE_DIR}/src/platform/qt/QtTimer.cpp
                                  ${CMAKE_SOURCE_DIR}/src/platform/qt/CommandLine.cpp)
target_compile_definitions(velmaren_qtnet PRIVATE VELMAREN_VERSION="${PROJECT_VERSION}")
target_link_libraries(velmaren_qtnet PUBLIC velmaren_core Qt6::Core Qt6::Network)
target_include_directories(velmaren_qtnet PUBLIC
  $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)

add_executable(velmaren-cli ${CMAKE_SOURCE_DIR}/apps/velmaren-cli/main.cpp)
target_link_libraries(velmaren-cli PRIVATE velmaren_programs)
target_compile_definitions(velmaren-cli PRIVATE VELMAREN_VERSION="${PROJECT_VERSION}")

# The exporter's metrics on prometheus-cpp's registry, written out as text by our own serializer.
find_package(prometheus-cpp CONFIG REQUIRED)
file(GLOB VELMAREN_METRICS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/headless/metrics/*.cpp)
add_library(velmaren_metrics STATIC ${VELMAREN_METRICS_SOURCES})
target_link_libraries(velmaren_metrics PUBLIC velmaren_headless prometheus-cpp::core)

# The exporter's HTTP(S) server on sockets and OpenSSL: its pages, basic authentication checked by the system's
# crypt, and the shared web configuration file read with yaml-cpp.
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(yaml-cpp REQUIRED)
find_library(VELMAREN_CRYPT_LIBRARY crypt REQUIRED)
file(GLOB VELMAREN_HTTP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/headless/http/*.cpp)
add_library(velmaren_http STATIC ${VELMAREN_HTTP_SOURCES})
target_link_libraries(velmaren_http PUBLIC velmaren_metrics
                      PRIVATE OpenSSL::SSL yaml-cpp ${VELMAREN_CRYPT_LIBRARY} Threads::Threads)

# Each headless program's command line read into a value, by functions the tests call too.
add_library(velmaren_programs STATIC ${CMAKE_SOURCE_DIR}/src/programs/CliOptions.cpp
                                     ${CMAKE_SOURCE_DIR}/src/programs/ExporterOptions.cpp
                                     ${CMAKE_SOURCE_DIR}/src/programs/SnmpAgentOptions.cpp
                                     ${CMAKE_SOURCE_DIR}/src/programs/PollingOptions.cpp)
target_link_libraries(velmaren_programs PUBLIC velmaren_http velmaren_notify velmaren_qtnet)
# The window's and its driver's.
add_library(velmaren_window_options STATIC ${CMAKE_SOURCE_DIR}/src/programs/WindowOptions.cpp)
target_link_libraries(velmaren_window_options PUBLIC velmaren_qtnet)

add_executable(velmaren-exporter ${CMAKE_SOURCE_DIR}/apps/velmaren-exporter/main.cpp)
target_link_libraries(velmaren-exporter PRIVATE velmaren_programs)
target_compile_definitions(velmaren-exporter PRIVATE VELMAREN_VERSION="${PROJECT_VERSION}")

# Tests and benchmarks of the headless side link its libraries; the program tests need the programs built.
if(TARGET unit_headless)
  target_link_libraries(unit_headless PRIVATE velmaren_http)
endif()
if(TARGET unit_commandline)
  target_link_libraries(unit_commandline PRIVATE velmaren_programs velmaren_window_options)
endif()
if(TARGET integration_tests)
  target_link_libraries(integration_tests PRIVATE velmaren_headless)
  add_dependencies(integration_tests velmaren-cli velmaren-exporter velmaren-sim)
endif()
if(TARGET bench_exporter_fleet)
  target_link_libraries(bench_exporter_fleet PRIVATE velmaren_metrics velmaren_qtnet)
  target_include_directories(bench_exporter_fleet PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(bench_exporter_fleet PRIVATE VELMAREN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(bench_exporter_fleet velmaren-sim velmaren-exporter)
endif()
if(TARGET bench_exporter_scrapes)
  target_link_libraries(bench_exporter_scrapes PRIVATE velmaren_qtnet)
  target_include_directories(bench_exporter_scrapes PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(bench_exporter_scrapes PRIVATE VELMAREN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(bench_exporter_scrapes velmaren-sim velmaren-exporter)
endif()

if(TARGET bench_exporter_probes)
  target_link_libraries(bench_exporter_probes PRIVATE velmaren_qtnet)
  target_include_directories(bench_exporter_probes PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(bench_exporter_probes PRIVATE VELMAREN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(bench_exporter_probes velmaren-sim velmaren-exporter)
endif()

# The headless programs link no controller of the window (src/control), checked on their symbols.
if(VELMAREN_TESTS)
  add_test(NAME HeadlessProgramsLinkNoController
           COMMAND ${CMAKE_SOURCE_DIR}/tests/support/check-no-controller.sh
                   "$<TARGET_FILE:velmaren-cli> $<TARGET_FILE:velmaren-exporter>" $<TARGET_OBJECTS:velmaren_core>)
  set_tests_properties(HeadlessProgramsLinkNoController PROPERTIES LABELS unit TIMEOUT 60)
endif()
