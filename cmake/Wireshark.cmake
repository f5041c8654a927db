# The KT-Net dissector for Wireshark and tshark. Wireshark loads Lua scripts from its global Lua plugin folder,
# <libdir>/wireshark/plugins (on Debian /usr/lib/<multiarch>/wireshark/plugins; `tshark -G folders` names it), or
# from the user's ~/.local/lib/wireshark/plugins.
include(GNUInstallDirs)
set(VELMAREN_WIRESHARK_PLUGIN_DIR "${CMAKE_INSTALL_LIBDIR}/wireshark/plugins"
    CACHE STRING "Folder, relative to the install prefix, for the Wireshark Lua dissector")
install(FILES ${CMAKE_SOURCE_DIR}/tools/wireshark/ktnet.lua DESTINATION ${VELMAREN_WIRESHARK_PLUGIN_DIR})
