# The alarms' ways out (event file, syslog, webhook, command), linked by every program that raises alarms: the
# headless programs and the window. The webhook posts with libcurl from a thread of its own.
find_package(CURL REQUIRED)
find_package(Threads REQUIRED)
file(GLOB VELMAREN_NOTIFY_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/notify/*.cpp)
add_library(velmaren_notify STATIC ${VELMAREN_NOTIFY_SOURCES})
target_link_libraries(velmaren_notify PUBLIC velmaren_core PRIVATE CURL::libcurl Threads::Threads)

if(TARGET unit_notify)
  target_link_libraries(unit_notify PRIVATE velmaren_notify Qt6::Core)
endif()
