# Read by CTest before it runs the tests (one include file per test program
# sets VX_SUITE_PROGRAM, VX_SUITE_WORKDIR and VX_SUITE_ENV, then includes
# this): the program's GoogleTest suites become CTest tests, one process
# per suite, and the tests of slow_tests.cmake one process each.
#
# A process per test spent more time starting (the sanitizers' start, the
# shared libraries, the static constructors) than most tests spend running;
# the tests of a suite share one process, as they do when the program runs
# on its own. A failing test fails its suite's test, whose output names it;
# `ctest -R Suite` runs one suite, `build/test/tests/test_<lib>
# --gtest_filter=Suite.Test` one test.
#
# The list of a program's tests is written beside it when it is linked
# (list_suites.cmake); a program newer than its list, or without one, is
# asked here.

function(vx_add_suite_tests program workdir env)
  get_filename_component(name "${program}" NAME)
  if(NOT EXISTS "${program}")
    add_test("${name}_NOT_BUILT" "${program}")
    return()
  endif()
  set(list_file "${program}.suites")
  if(NOT EXISTS "${list_file}" OR "${program}" IS_NEWER_THAN "${list_file}")
    execute_process(COMMAND "${program}" --gtest_list_tests WORKING_DIRECTORY "${workdir}" OUTPUT_VARIABLE listing
                    ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      # A program that cannot list its tests fails as one test, with the
      # reason in its output.
      add_test("${name}_NOT_LISTED" "${program}" --gtest_list_tests)
      set_tests_properties("${name}_NOT_LISTED" PROPERTIES WORKING_DIRECTORY "${workdir}")
      return()
    endif()
    file(WRITE "${list_file}" "${listing}")
  endif()
  file(STRINGS "${list_file}" lines)

  include("${CMAKE_CURRENT_LIST_DIR}/slow_tests.cmake")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_|/DISABLED_")
        set(suite "")
      else()
        list(APPEND suites "${suite}")
        set(alone_${suite} "")
        set(count_${suite} 0)
      endif()
    elseif(suite AND line MATCHES "^  ([^ ]+)")
      set(test "${CMAKE_MATCH_1}")
      if(test MATCHES "^DISABLED_")
        continue()
      endif()
      math(EXPR count_${suite} "${count_${suite}} + 1")
      list(FIND VX_SLOW_TESTS "${suite}.${test}" slow)
      if(slow GREATER -1)
        list(APPEND alone_${suite} "${test}")
      endif()
    endif()
  endforeach()

  foreach(suite IN LISTS suites)
    set(excluded "")
    foreach(test IN LISTS alone_${suite})
      add_test("${suite}.${test}" "${program}" "--gtest_filter=${suite}.${test}")
      set_tests_properties("${suite}.${test}" PROPERTIES WORKING_DIRECTORY "${workdir}" ENVIRONMENT "${env}"
                           SKIP_RETURN_CODE 77 COST 1000)
      list(APPEND excluded "${suite}.${test}")
    endforeach()
    list(LENGTH excluded alone)
    if(alone EQUAL count_${suite})
      continue()
    endif()
    set(filter "${suite}.*")
    if(excluded)
      list(JOIN excluded ":" negative)
      set(filter "${filter}-${negative}")
    endif()
    # A suite of the same name in an earlier program takes the plain name.
    get_property(taken GLOBAL PROPERTY VX_SUITE_TESTS)
    set(test_name "${suite}")
    list(FIND taken "${suite}" clash)
    if(clash GREATER -1)
      set(test_name "${suite}[${name}]")
    endif()
    set_property(GLOBAL APPEND PROPERTY VX_SUITE_TESTS "${suite}")
    # A slow suite of many long tests ("Suite*N") runs as N processes, each
    # taking every Nth test.
    set(shards 1)
    foreach(entry IN LISTS VX_SLOW_TESTS)
      if(entry MATCHES "^(.+)\\*([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL suite)
        set(shards ${CMAKE_MATCH_2})
      endif()
    endforeach()
    foreach(shard RANGE 1 ${shards})
      set(shard_name "${test_name}")
      set(shard_env "${env}")
      if(shards GREATER 1)
        set(shard_name "${test_name}:${shard}/${shards}")
        math(EXPR index "${shard} - 1")
        list(APPEND shard_env "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${index}")
      endif()
      add_test("${shard_name}" "${program}" "--gtest_filter=${filter}")
      # Skipped when every test of the suite skipped (the programs' entry
      # then exits with 77); a failing test fails it.
      set_tests_properties("${shard_name}" PROPERTIES WORKING_DIRECTORY "${workdir}" ENVIRONMENT "${shard_env}"
                           SKIP_RETURN_CODE 77)
      list(FIND VX_SLOW_TESTS "${suite}" slow)
      if(slow GREATER -1 OR shards GREATER 1)
        set_tests_properties("${shard_name}" PROPERTIES COST 1000)
      endif()
    endforeach()
  endforeach()
endfunction()

vx_add_suite_tests("${VX_SUITE_PROGRAM}" "${VX_SUITE_WORKDIR}" "${VX_SUITE_ENV}")
