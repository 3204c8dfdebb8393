# Helpers that turn the folders of src/ into libraries without a list of
# files to keep up to date: every .cpp directly in a folder belongs to it.

add_library(vx_includes INTERFACE)
configure_file("${CMAKE_SOURCE_DIR}/cmake/build_info.h.in" "${CMAKE_BINARY_DIR}/generated/build_info.h" @ONLY)
target_include_directories(vx_includes INTERFACE
  "${CMAKE_SOURCE_DIR}/src"
  "${CMAKE_BINARY_DIR}/generated"
  ${FREETYPE_INCLUDE_DIRS}
  ${Python3_INCLUDE_DIRS})

# Reads tools/layers.txt into VX_LAYERS as "group|folder|library" items.
function(vx_read_layers file)
  file(STRINGS "${file}" lines)
  set(result "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(JOIN fields "|" joined)
    list(APPEND result "${joined}")
  endforeach()
  set(VX_LAYERS "${result}" PARENT_SCOPE)
endfunction()

# Files that compile on their own in a grouped build (see VX_UNITY): their
# file-local names clash with those of a neighbour in the same library.
# Each line of cmake/unity_alone.txt is a path below src/.
function(vx_mark_unity_alone file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  file(STRINGS "${file}" lines)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    set_source_files_properties("${CMAKE_SOURCE_DIR}/src/${line}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# A static library of the .cpp files directly in `dir`; an interface
# library while the folder has no sources yet.
function(vx_add_folder_library lib dir)
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
  if(sources)
    add_library(${lib} STATIC ${sources})
    target_link_libraries(${lib} PUBLIC vx_includes)
    if(VX_UNITY)
      set_target_properties(${lib} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
  else()
    add_library(${lib} INTERFACE)
  endif()
endfunction()
