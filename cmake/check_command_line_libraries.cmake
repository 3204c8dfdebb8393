# Fails the build when the command line (PROGRAM) names one of the window,
# PDF, drawing or Python libraries: a conversion would load them all at
# every start, which was most of its start's time. The test of the program
# split reads the test build's program; this reads every build's, the
# release build's static C++ runtime included.
#
# The hinter's child is read the same way, and must also name the libraries
# in REQUIRED: psautohint's module calls the maths library without naming
# it, so a child without it loads the module only with the whole Python
# runtime (seven times a start's work) instead of beside the stand-ins.
# The sanitized build's runtime names it for the program either way.
find_program(VX_READELF readelf)
if(NOT VX_READELF)
  return()
endif()
execute_process(COMMAND ${VX_READELF} -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf cannot read ${PROGRAM}")
endif()
foreach(library libSDL2 libX11 libcairo libpoppler libharfbuzz libfontconfig libjpeg libpython3)
  string(FIND "${dynamic}" "[${library}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${PROGRAM} names ${library}: the command line must not load the window, PDF, "
                        "drawing or Python libraries (see the link order of the C++ runtime in CMakeLists.txt)")
  endif()
endforeach()
foreach(library IN LISTS REQUIRED)
  string(FIND "${dynamic}" "[${library}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PROGRAM} does not name ${library}: psautohint's module would not load beside the "
                        "Python stand-ins (see the link line of veltrax-hinter in CMakeLists.txt)")
  endif()
endforeach()
