# Run after a test program is linked (cmake -DPROGRAM=... -P list_suites.cmake):
# its list of tests goes beside it, so that CTest's start reads the lists
# instead of starting every program once more to ask, one after the other.
# A program that cannot list its tests leaves no list: the start then asks
# it again and reports why (discover_suites.cmake).
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests OUTPUT_VARIABLE listing ERROR_QUIET RESULT_VARIABLE result)
if(result EQUAL 0)
  file(WRITE "${PROGRAM}.suites.part" "${listing}")
  file(RENAME "${PROGRAM}.suites.part" "${PROGRAM}.suites")
else()
  file(REMOVE "${PROGRAM}.suites")
endif()
