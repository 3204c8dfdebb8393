# Fails the build when the hinter's child (PROGRAM) does not name the maths
# library: psautohint's module calls it without naming it, so without it the
# module does not load beside the Python stand-ins and every child start
# loads and relocates the whole Python runtime instead (seven times the
# start's work), with the same hints. The sanitized build's runtime names
# it for the program either way; this reads every build's.
find_program(VX_READELF readelf)
if(NOT VX_READELF)
  return()
endif()
execute_process(COMMAND ${VX_READELF} -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf cannot read ${PROGRAM}")
endif()
string(FIND "${dynamic}" "[libm.so" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PROGRAM} does not name libm: psautohint's module would not load beside the Python "
                      "stand-ins (see the link line of veltrax-hinter in CMakeLists.txt)")
endif()
