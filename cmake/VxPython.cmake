# The embedded interpreter: Debian's Python 3.11 and PyCXX 7.
#
# An unpinned search finds whatever python3 comes first (a pyenv build
# without Debian's modules), so the search is held to /usr and anything else
# fails the configuration.
set(Python3_FIND_STRATEGY LOCATION)
set(Python3_ROOT_DIR /usr)
set(Python3_EXECUTABLE /usr/bin/python3)
find_package(Python3 3.11 EXACT REQUIRED COMPONENTS Interpreter Development.Embed)
if(NOT Python3_EXECUTABLE STREQUAL "/usr/bin/python3" OR NOT Python3_LIBRARIES MATCHES "^/usr/lib/")
  message(FATAL_ERROR "Debian Python 3.11 required (found ${Python3_EXECUTABLE}, ${Python3_LIBRARIES})")
endif()

# PyCXX ships sources, no library. Its headers name constructors with their
# template arguments (SeqBase<T>(...)), which C++20 rejects (CWG 2237): a
# copy in the build tree gets them renamed and comes ahead of the unpatched
# copy under /usr/include/python3.11.
pkg_get_variable(PYCXX_SRCDIR PyCXX srcdir)
if(NOT PYCXX_SRCDIR)
  set(PYCXX_SRCDIR /usr/src/CXX)
endif()
set(PYCXX_HDR ${CMAKE_BINARY_DIR}/pycxx-include)
# Unchanged files keep their time stamps and the patched header is written
# only when its text changes, so a new configuration rebuilds nothing.
file(COPY /usr/include/CXX DESTINATION ${PYCXX_HDR} PATTERN Objects.hxx EXCLUDE)
file(READ /usr/include/CXX/Python3/Objects.hxx _vx_objects)
string(REGEX REPLACE "(explicit |virtual ~|\n        )(SeqBase|MapBase|mapref)<T>\\(" "\\1\\2("
       _vx_patched "${_vx_objects}")
if(_vx_patched STREQUAL _vx_objects)
  message(FATAL_ERROR "PyCXX: no constructor of Objects.hxx needed renaming; check the header's version")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/pycxx-Objects.hxx.new "${_vx_patched}")
configure_file(${CMAKE_BINARY_DIR}/pycxx-Objects.hxx.new ${PYCXX_HDR}/CXX/Python3/Objects.hxx COPYONLY)
configure_file(/usr/include/CXX/Objects.hxx ${PYCXX_HDR}/CXX/Objects.hxx COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS /usr/include/CXX/Python3/Objects.hxx)

add_library(vx_pycxx STATIC
  ${PYCXX_SRCDIR}/cxxsupport.cxx ${PYCXX_SRCDIR}/cxx_extensions.cxx ${PYCXX_SRCDIR}/cxx_exceptions.cxx
  ${PYCXX_SRCDIR}/cxxextensions.c ${PYCXX_SRCDIR}/IndirectPythonInterface.cxx)
target_include_directories(vx_pycxx SYSTEM BEFORE PRIVATE ${PYCXX_HDR})
target_link_libraries(vx_pycxx PUBLIC Python3::Python)
target_compile_options(vx_pycxx PRIVATE -w)

# Targets whose sources include PyCXX headers take the patched copy ahead of
# the interpreter's own include folder (only they: the other targets' build
# commands stay as they were).
function(vx_use_pycxx target)
  target_include_directories(${target} SYSTEM BEFORE PRIVATE ${PYCXX_HDR})
endfunction()
