# libFuzzer targets, one per input a peer or a file can reach, with address and undefined-behaviour checks.
# A separate clang build (scripts/fuzz configures build/fuzz); `cmake --build build/fuzz --target fuzz` builds them.
option(VELMAREN_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(NOT VELMAREN_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "VELMAREN_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

set(VELMAREN_FUZZ_CHECKS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

# The code under test gets coverage feedback; the libraries are built only for the targets that link them.
foreach(lib velmaren_core velmaren_fakes velmaren_sim)
  get_target_property(type ${lib} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link ${VELMAREN_FUZZ_CHECKS})
  endif()
endforeach()

# The program object on the fake platform (TestApp), shared with the unit tests.
add_library(velmaren_fuzzsupport STATIC ${CMAKE_SOURCE_DIR}/tests/support/TestApp.cpp)
target_include_directories(velmaren_fuzzsupport PUBLIC ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/fuzz)
target_link_libraries(velmaren_fuzzsupport PUBLIC velmaren_sim velmaren_fakes)
target_compile_options(velmaren_fuzzsupport PRIVATE ${VELMAREN_FUZZ_CHECKS})

add_custom_target(fuzz)
file(GLOB fuzz_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
foreach(src ${fuzz_srcs})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer ${VELMAREN_FUZZ_CHECKS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer ${VELMAREN_FUZZ_CHECKS})
  target_link_libraries(${name} PRIVATE velmaren_fuzzsupport)
  add_dependencies(fuzz ${name})
endforeach()

# The exporter's request parser and basic authentication are headless code, linked into their target directly.
target_sources(fuzz_http_request PRIVATE ${CMAKE_SOURCE_DIR}/src/headless/http/RequestHead.cpp
                                         ${CMAKE_SOURCE_DIR}/src/headless/http/HttpMessage.cpp
                                         ${CMAKE_SOURCE_DIR}/src/headless/http/BasicAuth.cpp)
target_link_libraries(fuzz_http_request PRIVATE crypt)

# Writes the seed corpora from real requests and the simulated device's replies (not a fuzz target).
add_executable(velmaren-fuzz-corpus ${CMAKE_SOURCE_DIR}/fuzz/MakeCorpus.cpp)
target_link_libraries(velmaren-fuzz-corpus PRIVATE velmaren_sim)
target_link_options(velmaren-fuzz-corpus PRIVATE ${VELMAREN_FUZZ_CHECKS})
