# Fails on an include that reaches upward across the layers (see DESIGN.md), and on a game
# source that names itself with __FILE__:
#   cmake -DROOT=<source tree> -P check_layers.cmake
# Each line names the file, the line, the header and both layers.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "ROOT not set")
endif()

# Layer of a path relative to the tree; -1 for what the check does not cover.
function(layer_of path out)
  set(l -1)
  if(path MATCHES "^(qr_config|qr_ids)\\.hpp$")
    set(l 0) # generated per edition
  elseif(path MATCHES "^(platform|formats|microcode)/")
    set(l 1)
  elseif(path MATCHES "^src/math/")
    set(l 2)
  elseif(path MATCHES "^src/debug/debug_tools")
    set(l 7)
  elseif(path MATCHES "^src/debug/")
    set(l 2)
  elseif(path MATCHES "^src/ios/")
    set(l 3)
  elseif(path MATCHES "^src/(isys|render|sound|mpeg)/")
    set(l 4)
  elseif(path MATCHES "^src/motion/")
    set(l 5)
  elseif(path MATCHES "^src/(actor|camera|enemy|object)/")
    set(l 6)
  elseif(path MATCHES "^src/(stage|frontend)/")
    set(l 7)
  elseif(path MATCHES "^(src/main|sheet|later)/")
    set(l 8)
  elseif(path MATCHES "^tools/")
    set(l 9) # host tools: they see only formats/ and themselves
  endif()
  set(${out} ${l} PARENT_SCOPE)
endfunction()

# Upward calls the start-up order itself needs: "file|header".
set(allowed
    "src/ios/ios_thread.cpp|src/sound/sound.hpp"      # the I/O start-up initialises sound
    "src/stage/yebmisc.cpp|src/main/sys_demo.hpp"     # the demonstration's time-out
    "src/stage/e3_chain.cpp|src/main/sys_demo.hpp"    # the end of the demonstration
    "src/stage/script_flow.cpp|src/main/sys_demo.hpp"  # the daemon's Select-and-Start chord
    "src/frontend/frontend_play.cpp|src/main/sys_demo.hpp" # the end confirmation's end
)

file(GLOB_RECURSE files RELATIVE ${ROOT}
     ${ROOT}/src/*.cpp ${ROOT}/src/*.hpp ${ROOT}/sheet/*.cpp ${ROOT}/sheet/*.hpp
     ${ROOT}/platform/*.cpp ${ROOT}/platform/*.hpp ${ROOT}/formats/*.hpp ${ROOT}/microcode/*.cpp
     ${ROOT}/microcode/*.hpp ${ROOT}/later/*.cpp ${ROOT}/later/*.hpp ${ROOT}/tools/*.cpp ${ROOT}/tools/*.hpp)
set(bad 0)
foreach(f IN LISTS files)
  layer_of(${f} from)
  file(STRINGS ${ROOT}/${f} lines)
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    if(f MATCHES "^src/" AND line MATCHES "__FILE__")
      message("${f}:${n}: names its source with __FILE__ (a host path); use QR_MODULE")
      set(bad 1)
    endif()
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(inc ${CMAKE_MATCH_1})
    layer_of(${inc} to)
    set(ok TRUE)
    if(to EQUAL -1)
      set(ok FALSE) # every include names its directory from the tree's root
    elseif(from EQUAL 9)
      if(NOT inc MATCHES "^(tools|formats)/")
        set(ok FALSE)
      endif()
    elseif(to GREATER from)
      set(ok FALSE)
    endif()
    if(NOT ok AND NOT "${f}|${inc}" IN_LIST allowed)
      message("${f}:${n}: includes \"${inc}\" (layer ${to}) upward from layer ${from}")
      set(bad 1)
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "layer check failed")
endif()
list(LENGTH files count)
message(STATUS "layer check: ${count} files, every include downward")
