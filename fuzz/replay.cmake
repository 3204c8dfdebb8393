# The fuzz targets in the test build, for `make test`: each entry point of
# fuzz/ built with the test build's compiler and sanitizers against the
# libraries of the folders it may reach (and no others: the same list as
# the libFuzzer build), driven by replay_main.cpp, which feeds it its seeds
# and changed copies of them for FUZZ_SECONDS. This spares `make test` a
# second, clang build of those folders; `make fuzz` still builds fuzz/
# with libFuzzer for the real, coverage-guided runs.
set(VX_ROOT "${CMAKE_SOURCE_DIR}")
include("${CMAKE_SOURCE_DIR}/fuzz/targets.cmake")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/fuzz/targets.cmake")

# The archives by their files, so that a library's link to the ones below
# it brings in no folder the list lacks.
set(_vx_fuzz_libs "")
set(_vx_fuzz_archives "")
foreach(folder IN LISTS VX_FUZZ_FOLDERS)
  string(REPLACE "/" "_" lib "vx_${folder}")
  list(APPEND _vx_fuzz_libs ${lib})
  list(APPEND _vx_fuzz_archives "$<TARGET_FILE:${lib}>")
endforeach()

add_library(vx_fuzz_replay_driver OBJECT "${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp")
foreach(name IN LISTS VX_FUZZ_TARGETS)
  # The partner server's handlers are the objects its library holds
  # (the top-level CMakeLists.txt), compiled once.
  set(_vx_sources ${VX_FUZZ_SOURCES_${name}})
  if(name STREQUAL "partner")
    set(_vx_sources $<TARGET_OBJECTS:vx_app_server_handlers>)
  endif()
  add_executable(replay_${name} "${CMAKE_SOURCE_DIR}/fuzz/${name}_fuzz.cpp" ${_vx_sources}
                                $<TARGET_OBJECTS:vx_fuzz_replay_driver>)
  add_dependencies(replay_${name} ${_vx_fuzz_libs})
  target_link_libraries(replay_${name} PRIVATE vx_includes -Wl,--start-group ${_vx_fuzz_archives} -Wl,--end-group
                        Freetype::Freetype PNG::PNG ZLIB::ZLIB OpenSSL::SSL OpenSSL::Crypto ${CMAKE_DL_LIBS})
  add_test(NAME fuzz_${name}
    COMMAND replay_${name} -findings "${CMAKE_BINARY_DIR}/fuzz-findings/${name}" ${VX_FUZZ_SEEDS_${name}})
  set_tests_properties(fuzz_${name} PROPERTIES ENVIRONMENT "VELTRAX_DATA=${CMAKE_SOURCE_DIR}/data" LABELS fuzz)
endforeach()
