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
an INI settings file. The package also holds a device simulator\n\
(velmaren-sim) and a scripted driver of the window (velmaren-drive).")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "vlc, wireshark")
include(CPack)

# The unpack test: label `package`, run by scripts/test after scripts/package made the .deb.
if(VELMAREN_TESTS)
  enable_testing()
  add_test(NAME package_contents
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/check-package.sh ${CMAKE_SOURCE_DIR}/build/package)
  set_tests_properties(package_contents PROPERTIES LABELS package TIMEOUT 600)
endif()
