# Test executables: one per folder under tests/unit, one for tests/integration, one for tests/gui.
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB support_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_library(velmaren_testsupport STATIC ${support_srcs})
target_include_directories(velmaren_testsupport PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(velmaren_testsupport PUBLIC velmaren_fakes)

function(velmaren_test_exe name label timeout)
  set(options)
  set(multi SOURCES LIBS)
  cmake_parse_arguments(T "" "" "${multi}" ${ARGN})
  if(NOT T_SOURCES)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${T_LIBS} velmaren_testsupport GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    VELMAREN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VELMAREN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} TIMEOUT ${timeout}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
endfunction()

file(GLOB unit_dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/unit/*)
foreach(dir ${unit_dirs})
  if(IS_DIRECTORY ${dir})
    get_filename_component(sub ${dir} NAME)
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    velmaren_test_exe(unit_${sub} unit 60 SOURCES ${srcs} LIBS velmaren_fakes velmaren_sim)
  endif()
endforeach()

file(GLOB integration_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/integration/*.cpp)
velmaren_test_exe(integration_tests integration 120
  SOURCES ${integration_srcs} LIBS velmaren_sim velmaren_qtplatform velmaren_fakes Qt6::Network)

file(GLOB gui_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/gui/*.cpp)
if(TARGET velmaren_gui)
  velmaren_test_exe(gui_tests gui 180 SOURCES ${gui_srcs} LIBS velmaren_gui velmaren_sim velmaren_fakes Qt6::Network)
endif()
if(TARGET gui_tests)
  add_dependencies(gui_tests velmaren velmaren-drive)
  if(TARGET velmaren-sim)
    add_dependencies(gui_tests velmaren-sim)
  endif()
endif()

# The folders' includes follow the layers (see cmake/CheckIncludes.cmake).
add_test(NAME IncludeLayers
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake)
set_tests_properties(IncludeLayers PROPERTIES LABELS unit TIMEOUT 60)
add_test(NAME IncludeCheckFindsAPlantedCycle
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DWORK_DIR=${CMAKE_BINARY_DIR}/planted-include-cycle
                 -P ${CMAKE_SOURCE_DIR}/tests/support/PlantedIncludeCycle.cmake)
set_tests_properties(IncludeCheckFindsAPlantedCycle PROPERTIES LABELS unit TIMEOUT 60)

# A merge left unresolved in any tracked file.
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${CMAKE_SOURCE_DIR}/.git)
  add_test(NAME NoMergeConflictMarkers
           COMMAND sh -c "! ${GIT_EXECUTABLE} -C '${CMAKE_SOURCE_DIR}' grep -nE '^(<<<<<<<|>>>>>>>)( |$)'")
  set_tests_properties(NoMergeConflictMarkers PROPERTIES LABELS unit TIMEOUT 60)
endif()

# The alert rules pass promtool's check and their unit tests; skipped without promtool.
add_test(NAME AlertRules
         COMMAND ${CMAKE_SOURCE_DIR}/tests/support/check-alert-rules.sh ${CMAKE_SOURCE_DIR}/deploy/prometheus)
set_tests_properties(AlertRules PROPERTIES LABELS unit TIMEOUT 60 SKIP_RETURN_CODE 77)
