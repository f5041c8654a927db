# The SNMP side: VELMAREN-MIB's objects over the polled devices (no Net-SNMP), the AgentX subagent on Net-SNMP's
# agent library, and velmaren-snmp-agent. Built when the library is there (scripts/install-deps installs it).
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(NETSNMP_AGENT IMPORTED_TARGET netsnmp-agent)
endif()

file(GLOB VELMAREN_SNMP_MODEL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/snmp/*.cpp)
list(FILTER VELMAREN_SNMP_MODEL_SOURCES EXCLUDE REGEX "/Subagent\\.cpp$")
add_library(velmaren_snmp_model STATIC ${VELMAREN_SNMP_MODEL_SOURCES})
target_link_libraries(velmaren_snmp_model PUBLIC velmaren_headless)
if(TARGET unit_snmp)
  target_link_libraries(unit_snmp PRIVATE velmaren_snmp_model)
endif()

if(NETSNMP_AGENT_FOUND)
  # Only the agent and its base library: the subagent serves no module of the system's own MIBs.
  add_library(velmaren_snmp STATIC ${CMAKE_SOURCE_DIR}/src/snmp/Subagent.cpp)
  target_include_directories(velmaren_snmp PRIVATE ${NETSNMP_AGENT_INCLUDE_DIRS})
  target_link_libraries(velmaren_snmp PUBLIC velmaren_snmp_model PRIVATE netsnmpagent netsnmp)

  add_executable(velmaren-snmp-agent ${CMAKE_SOURCE_DIR}/apps/velmaren-snmp-agent/main.cpp)
  target_link_libraries(velmaren-snmp-agent PRIVATE velmaren_snmp velmaren_programs)
  target_compile_definitions(velmaren-snmp-agent PRIVATE VELMAREN_VERSION="${PROJECT_VERSION}")
else()
  message(WARNING "Net-SNMP's agent library (libsnmp-dev) not found: velmaren-snmp-agent is not built")
endif()

# The IETF modules VELMAREN-MIB imports, for the MIB's lint and the tests' snmptable only: Debian main has none.
# Fetched once into the build tree, never installed; the tests that need them skip without them.
set(VELMAREN_IETF_MIBS ${CMAKE_BINARY_DIR}/ietf-mibs)
if(VELMAREN_TESTS)
  add_custom_command(OUTPUT ${VELMAREN_IETF_MIBS}/SNMPv2-TC.txt
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-ietf-mibs ${VELMAREN_IETF_MIBS}
    COMMENT "IETF base MIB modules for the tests"
    VERBATIM)
  add_custom_target(velmaren-ietf-mibs ALL DEPENDS ${VELMAREN_IETF_MIBS}/SNMPv2-TC.txt)
  add_test(NAME VelmarenMibLint
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/support/check-mib.sh ${CMAKE_SOURCE_DIR} ${VELMAREN_IETF_MIBS})
  set_tests_properties(VelmarenMibLint PROPERTIES LABELS unit TIMEOUT 60)
  if(TARGET integration_tests)
    target_link_libraries(integration_tests PRIVATE velmaren_snmp_model)
    target_compile_definitions(integration_tests PRIVATE VELMAREN_IETF_MIBS="${VELMAREN_IETF_MIBS}")
    add_dependencies(integration_tests velmaren-ietf-mibs)
    if(TARGET velmaren-snmp-agent)
      add_dependencies(integration_tests velmaren-snmp-agent)
    endif()
  endif()
endif()

if(TARGET bench_snmp_walk)
  target_link_libraries(bench_snmp_walk PRIVATE velmaren_snmp_model Qt6::Network)
  target_include_directories(bench_snmp_walk PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(bench_snmp_walk PRIVATE VELMAREN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(TARGET velmaren-snmp-agent)
    add_dependencies(bench_snmp_walk velmaren-sim velmaren-snmp-agent)
  endif()
endif()

# The agent links no controller of the window either.
if(VELMAREN_TESTS AND TARGET velmaren-snmp-agent)
  add_test(NAME SnmpAgentLinksNoController
           COMMAND ${CMAKE_SOURCE_DIR}/tests/support/check-no-controller.sh
                   "$<TARGET_FILE:velmaren-snmp-agent>" $<TARGET_OBJECTS:velmaren_core>)
  set_tests_properties(SnmpAgentLinksNoController PROPERTIES LABELS unit TIMEOUT 60)
endif()
