# One game library and one executable per edition, from the same sources.
#   first        -> qrta_405        (kLater false)
#   later        -> qrte_000        (kLater true)
#   later-final  -> qrte_000_final  (kLater true, kFinal true)

function(qr_edition_props ed out_later out_final out_exe out_id)
  if(ed STREQUAL "first")
    set(${out_later} 0 PARENT_SCOPE)
    set(${out_final} 0 PARENT_SCOPE)
    set(${out_exe} qrta_405 PARENT_SCOPE)
  elseif(ed STREQUAL "later")
    set(${out_later} 1 PARENT_SCOPE)
    set(${out_final} 0 PARENT_SCOPE)
    set(${out_exe} qrte_000 PARENT_SCOPE)
  elseif(ed STREQUAL "later-final")
    set(${out_later} 1 PARENT_SCOPE)
    set(${out_final} 1 PARENT_SCOPE)
    set(${out_exe} qrte_000_final PARENT_SCOPE)
  else()
    message(FATAL_ERROR "unknown edition ${ed}")
  endif()
  string(REPLACE "-" "_" id ${ed})
  set(${out_id} ${id} PARENT_SCOPE)
endfunction()

function(qr_add_edition ed)
  qr_edition_props(${ed} later final exe id)
  set(gen ${CMAKE_BINARY_DIR}/gen/${id})
  file(MAKE_DIRECTORY ${gen})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/qr_config.hpp.in ${gen}/qr_config.hpp @ONLY)
  if(later)
    set(col later)
  else()
    set(col first)
  endif()
  add_custom_command(
    OUTPUT ${gen}/qr_ids.hpp
    COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/sheet/ids.tsv -DOUT=${gen}/qr_ids.hpp -DCOLUMN=${col}
            -P ${CMAKE_SOURCE_DIR}/cmake/gen_ids.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/sheet/ids.tsv ${CMAKE_SOURCE_DIR}/cmake/gen_ids.cmake
    COMMENT "master id table (${ed})")
  add_custom_target(qr_ids_${id} DEPENDS ${gen}/qr_ids.hpp)

  file(GLOB_RECURSE game_src CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/sheet/*.cpp ${CMAKE_SOURCE_DIR}/microcode/*.cpp)
  list(FILTER game_src EXCLUDE REGEX "/src/main/host_main\\.cpp$")
  if(later)
    file(GLOB_RECURSE later_src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/later/*.cpp)
    list(APPEND game_src ${later_src})
  endif()
  # Fault reports name their module ("render/tex"), never a host path.
  foreach(f IN LISTS game_src)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
    string(REGEX REPLACE "^src/" "" module ${rel})
    string(REGEX REPLACE "\\.cpp$" "" module ${module})
    set_property(SOURCE ${f} PROPERTY COMPILE_DEFINITIONS QR_MODULE="${module}")
  endforeach()
  add_library(qr_game_${id} STATIC ${game_src} ${gen}/qr_ids.hpp)
  add_dependencies(qr_game_${id} qr_ids_${id})
  target_include_directories(qr_game_${id} PUBLIC ${CMAKE_SOURCE_DIR} ${gen})
  target_link_libraries(qr_game_${id} PUBLIC qr_platform)
  target_compile_definitions(qr_game_${id} PUBLIC QR_EDITION_ID="${id}")

  # The sample disc of this edition.
  set(disc ${CMAKE_BINARY_DIR}/disc/${id})
  add_custom_command(
    OUTPUT ${disc}/.built
    COMMAND qr_discbuild --edition ${ed} --out ${disc}
    COMMAND ${CMAKE_COMMAND} -E touch ${disc}/.built
    DEPENDS qr_discbuild
    COMMENT "sample disc (${ed})")
  add_custom_target(disc_${id} ALL DEPENDS ${disc}/.built)

  set(main_src ${CMAKE_SOURCE_DIR}/src/main/host_main.cpp)
  add_executable(${exe} ${main_src})
  target_link_libraries(${exe} PRIVATE qr_game_${id})
  target_compile_definitions(${exe} PRIVATE QR_DEFAULT_DISC="${disc}")
  # Fixed code addresses: the console log prints handler addresses, and runs must repeat exactly.
  target_link_options(${exe} PRIVATE -no-pie)
  add_dependencies(${exe} disc_${id})
endfunction()
