# Run after a unit test program is linked: lists its tests and writes a CTest file with one test
# per suite ("Suite", run with --gtest_filter=Suite.*), so a suite's tests share one process and
# its start-up (the data copy, the heaps, and under the sanitizers their set-up and leak scan)
# is paid once per suite instead of once per test. The suites named in PER_TEST_SUITES, whose
# tests each start whole programs, get one CTest test per test ("Suite.Test") instead, so that
# their deadline applies to each.
#
# Variables: TEST_EXECUTABLE, CTEST_FILE, WORKING_DIRECTORY, LABEL, PER_TEST_SUITES (a list),
# TEST_ENVIRONMENT.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 60)
if(NOT status EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${status}):\n${listing}\n${errors}")
endif()

set(script "")
macro(tessel_emit_test name filter)
  string(APPEND script
    "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] "
    "LABELS [==[${LABEL}]==] ENVIRONMENT [==[${TEST_ENVIRONMENT}]==])\n")
endmacro()

string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    # "Suite." or "Prefix/Suite/0.  # TypeParam = ..."
    set(suite "${CMAKE_MATCH_1}")
    if(NOT suite IN_LIST PER_TEST_SUITES)
      tessel_emit_test("${suite}" "${suite}.*")
    endif()
  elseif(line MATCHES "^  ([^ #]+)" AND suite IN_LIST PER_TEST_SUITES)
    set(test "${CMAKE_MATCH_1}")
    if(NOT test MATCHES "^DISABLED_")
      tessel_emit_test("${suite}.${test}" "${suite}.${test}")
    endif()
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
