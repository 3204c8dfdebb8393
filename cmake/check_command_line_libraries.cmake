# Fails the build when the command line (PROGRAM) names one of the window,
# PDF, drawing or Python libraries: a conversion would load them all at
# every start, which was most of its start's time. The test of the program
# split reads the test build's program; this reads every build's, the
# release build's static C++ runtime included.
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
