# Lists the folder-to-folder includes of src/ and apps/ and fails on an include that goes up the layers, sideways
# between two folders of one layer, into a folder that belongs to no layer, or round in a cycle; and on files of one
# folder that depend on each other round in a cycle (a header and its source count as one file).
#   cmake -DSOURCE_DIR=<repository> -P cmake/CheckIncludes.cmake
cmake_minimum_required(VERSION 3.25)
#
# The layers, bottom first. A folder may include its own files and those of any lower layer.
# The decoders and encoders see no window; history and the headless programs see neither the window's component
# model nor its controllers; the SNMP subagent (snmp) stands on the headless client.
set(layers
  "platform"
  "channel link"
  "device settings status"
  "events window"
  "alarms"
  "pages history headless"
  "notify"
  "snmp"
  "control"
  "sim platform/fake platform/qt"
  "programs widgets"
  "apps")

set(rank 0)
foreach(layer IN LISTS layers)
  string(REPLACE " " ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    set(rank_of_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

# The folder a path inside src/ (or apps/) belongs to.
function(folder_of path out)
  if(path MATCHES "^platform/(qt|fake)/")
    set(${out} "platform/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp"
     "${SOURCE_DIR}/apps/*.h" "${SOURCE_DIR}/apps/*.cpp")
set(edges "")
set(unit_edges "")
set(failures "")
foreach(source IN LISTS sources)
  if(source MATCHES "^apps/")
    set(from "apps")
  else()
    string(REGEX REPLACE "^src/" "" inside "${source}")
    folder_of("${inside}" from)
  endif()
  if(NOT DEFINED rank_of_${from})
    list(APPEND failures "${source}: folder '${from}' is in no layer")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" header "${line}")
    folder_of("${header}" to)
    # Inside a folder the files' own dependencies, for the cycle check below.
    if(to STREQUAL from AND NOT to STREQUAL "" AND EXISTS "${SOURCE_DIR}/src/${header}")
      string(REGEX REPLACE "\\.(h|cpp)$" "" unit_from "${source}")
      string(REGEX REPLACE "\\.(h|cpp)$" "" unit_to "src/${header}")
      if(NOT unit_from STREQUAL unit_to)
        list(APPEND unit_edges "${unit_from}>${unit_to}")
      endif()
    endif()
    # Includes of the tests' support files and of headers next to the file are not folder edges.
    if(to STREQUAL "" OR to STREQUAL from OR NOT EXISTS "${SOURCE_DIR}/src/${header}")
      continue()
    endif()
    list(APPEND edges "${from} -> ${to}")
    if(NOT DEFINED rank_of_${to})
      list(APPEND failures "${source}: includes ${header} from '${to}', which is in no layer")
    elseif(rank_of_${to} GREATER rank_of_${from})
      list(APPEND failures "${source}: includes ${header}, up from '${from}' to '${to}'")
    elseif(rank_of_${to} EQUAL rank_of_${from})
      list(APPEND failures "${source}: includes ${header}, sideways from '${from}' to '${to}'")
    endif()
  endforeach()
endforeach()

list(REMOVE_DUPLICATES edges)
list(SORT edges)
foreach(edge IN LISTS edges)
  message(STATUS "${edge}")
  string(REPLACE " -> " ";" ends "${edge}")
  list(GET ends 0 a)
  list(GET ends 1 b)
  if("${b} -> ${a}" IN_LIST edges)
    list(APPEND failures "cycle: ${a} -> ${b} -> ${a}")
  endif()
endforeach()

# Files of one folder in a cycle: drop, again and again, the dependencies on files that depend on nothing left;
# what remains runs round a cycle or into one.
list(REMOVE_DUPLICATES unit_edges)
set(remaining ${unit_edges})
set(dropped TRUE)
while(dropped)
  set(dropped FALSE)
  set(depending "")
  foreach(e IN LISTS remaining)
    string(REPLACE ">" ";" ends "${e}")
    list(GET ends 0 a)
    list(APPEND depending "${a}")
  endforeach()
  set(kept "")
  foreach(e IN LISTS remaining)
    string(REPLACE ">" ";" ends "${e}")
    list(GET ends 1 b)
    if(b IN_LIST depending)
      list(APPEND kept "${e}")
    else()
      set(dropped TRUE)
    endif()
  endforeach()
  set(remaining ${kept})
endwhile()
if(remaining)
  string(REPLACE ";" ", " text "${remaining}")
  string(REPLACE ">" " -> " text "${text}")
  list(APPEND failures "files of one folder in a cycle: ${text}")
endif()

# The alarm policy and the notifiers sit above the window's component model but never see it: the headless
# programs run them without a window.
foreach(edge "alarms -> window" "notify -> window")
  if(edge IN_LIST edges)
    list(APPEND failures "${edge}: the alarms and their notifiers see no window")
  endif()
endforeach()

if(failures)
  list(REMOVE_DUPLICATES failures)
  string(REPLACE ";" "\n  " text "${failures}")
  message(FATAL_ERROR "Include layers broken:\n  ${text}")
endif()
message(STATUS "Include layers: ${rank} layers, no upward include, no cycle between folders or between files of one")
