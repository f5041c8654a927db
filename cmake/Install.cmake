# What the programs need beside them (help documents, icon sizes, man pages, the exporter's service) and
# where an installation puts everything. The build tree mirrors the installed data folder: the
# documents are built into <build>/Help, where the programs find them too.
include(GNUInstallDirs)

set(VELMAREN_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/velmaren)
target_compile_definitions(velmaren_qtplatform PRIVATE
  VELMAREN_VERSION="${PROJECT_VERSION}"
  VELMAREN_INSTALLED_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/velmaren")

# Build-time tools run offscreen, and without the leak checker of a sanitizer build.
set(VELMAREN_TOOL_ENV ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0)

# The four help documents, one Markdown guide each.
find_package(Qt6 REQUIRED COMPONENTS Gui)
add_executable(velmaren-helpdoc tools/helpdoc/main.cpp)
target_link_libraries(velmaren-helpdoc PRIVATE Qt6::Gui)
set(VELMAREN_HELP_DOCUMENTS QPSKHelp_a QPSKHelp_m S2Help_a S2Help_m)
set(help_pdfs)
foreach(doc ${VELMAREN_HELP_DOCUMENTS})
  set(pdf ${CMAKE_BINARY_DIR}/Help/${doc}.pdf)
  add_custom_command(OUTPUT ${pdf}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/Help
    COMMAND ${VELMAREN_TOOL_ENV} $<TARGET_FILE:velmaren-helpdoc> ${CMAKE_SOURCE_DIR}/docs/help/${doc}.md ${pdf}
    DEPENDS velmaren-helpdoc ${CMAKE_SOURCE_DIR}/docs/help/${doc}.md
    COMMENT "Help document ${doc}.pdf"
    VERBATIM)
  list(APPEND help_pdfs ${pdf})
endforeach()
add_custom_target(velmaren-help-documents ALL DEPENDS ${help_pdfs})

# The icon in the sizes desktops look for, drawn from the one SVG.
set(VELMAREN_ICON_SIZES 16 24 32 48 64 128 256)
set(icon_svg ${CMAKE_SOURCE_DIR}/data/icons/velmaren.svg)
find_package(Qt6 QUIET COMPONENTS Svg)
if(TARGET Qt6::Svg AND EXISTS ${icon_svg})
  add_executable(velmaren-iconpng tools/iconpng/main.cpp)
  target_link_libraries(velmaren-iconpng PRIVATE Qt6::Gui Qt6::Svg)
  set(icon_pngs)
  foreach(size ${VELMAREN_ICON_SIZES})
    list(APPEND icon_pngs ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/velmaren.png)
  endforeach()
  add_custom_command(OUTPUT ${icon_pngs}
    COMMAND ${VELMAREN_TOOL_ENV} $<TARGET_FILE:velmaren-iconpng> ${icon_svg} ${CMAKE_BINARY_DIR}/icons
            ${VELMAREN_ICON_SIZES}
    DEPENDS velmaren-iconpng ${icon_svg}
    COMMENT "Icon sizes"
    VERBATIM)
  add_custom_target(velmaren-icons ALL DEPENDS ${icon_pngs})
  install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
elseif(EXISTS ${icon_svg})
  message(WARNING "Qt SVG not found: only the scalable icon is installed")
endif()

# Man pages and the changelog, compressed as packages ship them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(VELMAREN_PROGRAMS velmaren velmaren-drive velmaren-sim velmaren-cli velmaren-exporter velmaren-snmp-agent)
set(compressed)
foreach(program ${VELMAREN_PROGRAMS})
  set(gz ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_SOURCE_DIR}/docs/man/${program}.1 > ${gz}
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${program}.1)
  list(APPEND compressed ${gz})
endforeach()
set(changelog_gz ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_SOURCE_DIR}/data/changelog > ${changelog_gz}
  DEPENDS ${CMAKE_SOURCE_DIR}/data/changelog)
list(APPEND compressed ${changelog_gz})
add_custom_target(velmaren-compressed-docs ALL DEPENDS ${compressed})

# The exporter's and the SNMP agent's system services and their devices file. Installed to /usr, they go where
# the system looks for them (Debian 12 keeps units in /lib/systemd/system); to any other prefix, under it.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(unit_dir_default /lib/systemd/system)
  set(VELMAREN_DEVICES_DESTINATION /etc/velmaren)
else()
  set(unit_dir_default lib/systemd/system)
  set(VELMAREN_DEVICES_DESTINATION ${CMAKE_INSTALL_SYSCONFDIR}/velmaren)
endif()
set(VELMAREN_SYSTEMD_UNIT_DIR ${unit_dir_default} CACHE STRING "Folder for the exporter's systemd unit (relative: under the prefix)")
set(VELMAREN_DEVICES_FILE ${CMAKE_INSTALL_FULL_SYSCONFDIR}/velmaren/devices.conf)
set(VELMAREN_EXPORTER_BINARY ${CMAKE_INSTALL_FULL_BINDIR}/velmaren-exporter)
configure_file(${CMAKE_SOURCE_DIR}/deploy/systemd/velmaren-exporter.service.in
               ${CMAKE_BINARY_DIR}/systemd/velmaren-exporter.service @ONLY)
set(VELMAREN_SNMP_AGENT_BINARY ${CMAKE_INSTALL_FULL_BINDIR}/velmaren-snmp-agent)
set(VELMAREN_SNMP_SNIPPET ${CMAKE_INSTALL_FULL_DATADIR}/velmaren/deploy/snmp/snmpd-velmaren.conf)
configure_file(${CMAKE_SOURCE_DIR}/deploy/systemd/velmaren-snmp-agent.service.in
               ${CMAKE_BINARY_DIR}/systemd/velmaren-snmp-agent.service @ONLY)

# Each program with its man page, and the service with the exporter, so that neither comes without the
# other. The headless programs are defined after this file is read (cmake/Headless.cmake), so the rules
# are made once the whole tree is.
function(velmaren_install_programs)
  foreach(program ${VELMAREN_PROGRAMS})
    if(NOT TARGET ${program})
      message(STATUS "${program} is not built: neither it nor its man page is installed")
      continue()
    endif()
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${CMAKE_BINARY_DIR}/man/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  if(TARGET velmaren-snmp-agent)  # its service and the MIB where Net-SNMP's tools look for modules
    install(FILES ${CMAKE_BINARY_DIR}/systemd/velmaren-snmp-agent.service DESTINATION ${VELMAREN_SYSTEMD_UNIT_DIR})
    install(FILES ${CMAKE_SOURCE_DIR}/mibs/VELMAREN-MIB.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/snmp/mibs)
  endif()
  if(TARGET velmaren-exporter)
    install(FILES ${CMAKE_BINARY_DIR}/systemd/velmaren-exporter.service DESTINATION ${VELMAREN_SYSTEMD_UNIT_DIR})
    install(FILES ${CMAKE_SOURCE_DIR}/deploy/systemd/devices.conf DESTINATION ${VELMAREN_DEVICES_DESTINATION})
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL velmaren_install_programs)

install(FILES ${help_pdfs} DESTINATION ${VELMAREN_DATA_DESTINATION}/Help)
install(FILES data/org.velmaren.Velmaren.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/org.velmaren.Velmaren.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
if(EXISTS ${icon_svg})
  install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
install(FILES examples/TQ3460a.ini DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES README.md data/copyright ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/images DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)  # the README's pictures
if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/deploy)  # Prometheus and Grafana examples; the service goes with its program
  install(DIRECTORY deploy/ DESTINATION ${VELMAREN_DATA_DESTINATION}/deploy PATTERN systemd EXCLUDE)
endif()

# The documents open and carry their titles (label unit: it needs only the build).
if(VELMAREN_TESTS)
  enable_testing()
  add_test(NAME help_documents
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/check-help-documents.sh ${CMAKE_BINARY_DIR}/Help)
  set_tests_properties(help_documents PROPERTIES LABELS unit TIMEOUT 60)
endif()
