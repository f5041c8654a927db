# The Debian package (scripts/package builds it: cpack -G DEB in a Release tree installed to /usr).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmaren)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmaren")
set(CPACK_PACKAGE_CONTACT "Velmaren developers <dev@velmaren.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop controller of a four-demodulator satellite rack device")
set(CPACK_PACKAGE_DESCRIPTION
  "Velmaren identifies the rack device over its UDP protocol (KT-Net),\n\
monitors its four QPSK or DVB-S/S2 demodulator boards once or every two\n\
seconds, programs them from stored parameter sets and keeps everything in\n\
an INI settings file. The package also holds a command-line tool for\n\
scripts (velmaren-cli), an exporter of the devices' readings for\n\
Prometheus with its system service (velmaren-exporter), an SNMP AgentX\n\
subagent serving them through snmpd with its MIB (velmaren-snmp-agent),\n\
a device simulator (velmaren-sim), a scripted driver of the window\n\
(velmaren-drive) and a KT-Net dissector for Wireshark.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "vlc, wireshark, prometheus, snmpd")
# The exporter service's devices file is the administrator's once installed: upgrades keep their edits.
file(WRITE ${CMAKE_BINARY_DIR}/debian/conffiles "${VELMAREN_DEVICES_FILE}\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/conffiles)
include(CPack)

# The checks of the built .deb, each on its own unpacked copy (label `package`; scripts/test runs them after
# scripts/package made the .deb).
if(VELMAREN_TESTS)
  enable_testing()
  foreach(check contents manuals metadata service wireshark)
    add_test(NAME package_${check}
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/check-${check}.sh ${CMAKE_SOURCE_DIR}/build/package)
    set_tests_properties(package_${check} PROPERTIES LABELS package TIMEOUT 300)
  endforeach()
endif()
