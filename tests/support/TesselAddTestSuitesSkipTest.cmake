# Checks the skip rule TesselAddTestSuites.cmake gives a gpu suite that runs in one process:
# GoogleTest's summary of a run whose every test skipped (no device) makes the entry skipped; a
# run in which every test, or any test, failed says "0 tests" passed too and must stay a failure.
# Usage: cmake -D SCRIPT=<TesselAddTestSuites.cmake> -D WORK=<scratch directory> -P this file
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# A program that lists one suite of the given number of tests.
function(skip_rule_of p_TestCount p_Result)
  set(listing "Suite.\\n")
  foreach(i RANGE 1 ${p_TestCount})
    string(APPEND listing "  Case${i}\\n")
  endforeach()
  set(program "${WORK}/list_${p_TestCount}.sh")
  file(WRITE "${program}" "#!/bin/sh\nprintf '${listing}'\n")
  file(CHMOD "${program}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(ctest_file "${WORK}/suites_${p_TestCount}.cmake")
  execute_process(COMMAND "${CMAKE_COMMAND}" -D "TEST_EXECUTABLE=${program}" -D "CTEST_FILE=${ctest_file}"
    -D "WORKING_DIRECTORY=${WORK}" -D "LABEL=gpu" -D "SHARED_SUITES_ONLY=ON" -D "SHARED_SUITES=Suite"
    -D "TEST_DEADLINE=10" -P "${SCRIPT}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT EXISTS "${ctest_file}")
    message(FATAL_ERROR "the suite registration of ${p_TestCount} tests failed (${status})")
  endif()
  file(READ "${ctest_file}" registered)
  if(NOT registered MATCHES "SKIP_REGULAR_EXPRESSION \\[==\\[([^]]*\\][^]]*)\\]==\\]")
    message(FATAL_ERROR "no skip rule in:\n${registered}")
  endif()
  set(${p_Result} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# GoogleTest's summary lines, as it prints them.
function(summary p_Passed p_Skipped p_Failed p_Result)
  set(text "[==========] tests ran.\n[  PASSED  ] ${p_Passed}.\n")
  if(NOT p_Skipped STREQUAL "")
    string(APPEND text "[  SKIPPED ] ${p_Skipped}, listed below:\n[  SKIPPED ] Suite.Case1\n")
  endif()
  if(NOT p_Failed STREQUAL "")
    string(APPEND text "[  FAILED  ] ${p_Failed}, listed below:\n[  FAILED  ] Suite.Case1\n")
  endif()
  set(${p_Result} "${text}" PARENT_SCOPE)
endfunction()

# count | passed | skipped | failed | reported skipped
set(cases
  "1|0 tests|1 test||ON"
  "1|0 tests||1 test|OFF"
  "2|0 tests|2 tests||ON"
  "2|0 tests||2 tests|OFF"
  "2|0 tests|1 test|1 test|OFF"
  "2|1 test|1 test||OFF"
  "12|0 tests|12 tests||ON"
  "12|0 tests|2 tests|10 tests|OFF")
set(failures "")
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 count)
  list(GET fields 1 passed)
  list(GET fields 2 skipped)
  list(GET fields 3 failed)
  list(GET fields 4 expected)
  skip_rule_of(${count} rule)
  summary("${passed}" "${skipped}" "${failed}" output)
  if(output MATCHES "${rule}")
    set(reported ON)
  else()
    set(reported OFF)
  endif()
  if(NOT reported STREQUAL expected)
    string(APPEND failures "  ${count} tests, passed '${passed}', skipped '${skipped}', failed '${failed}': "
      "skipped ${reported}, expected ${expected} (rule '${rule}')\n")
  endif()
endforeach()
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "the skip rule of a shared gpu suite is wrong:\n${failures}")
endif()
list(LENGTH cases case_count)
message(STATUS "the skip rule holds for its ${case_count} cases")
