# Run after a unit test program is linked: lists its tests and writes a CTest file with one test
# per suite ("Suite", run with --gtest_filter=Suite.*), so a suite's tests share one process and
# its start-up (the data copy, the heaps, and under the sanitizers their set-up and leak scan)
# is paid once per suite instead of once per test. The suites named in PER_TEST_SUITES, whose
# tests each start whole programs, get one CTest test per test ("Suite.Test") instead, so that
# their deadline applies to each.
#
# A gpu program turns this round (SHARED_SUITES_ONLY): one CTest test per test, since most of its
# tests start the whole renderer, which a process starts once; only the suites named in
# SHARED_SUITES, whose tests bring the Vulkan device up and down on their own or share their
# suite's, run as one CTest test whose deadline is the sum of theirs (TEST_DEADLINE each); the
# others keep the run's deadline. An entry whose every test skipped (no device) is reported
# skipped.
#
# Variables: TEST_EXECUTABLE, CTEST_FILE, WORKING_DIRECTORY, LABEL, PER_TEST_SUITES (a list),
# TEST_ENVIRONMENT, SHARED_SUITES_ONLY, SHARED_SUITES (a list), TEST_DEADLINE (seconds),
# TEST_FIXTURES (the CTest fixtures the tests require).
#
# Included instead of run, this file defines tessel_add_gpu_test_suites and
# tessel_include_test_file (below).
if(NOT CMAKE_SCRIPT_MODE_FILE)
  # tessel_add_gpu_test_suites(<program> SHARED_SUITES <suites...> [DEADLINE <seconds>]
  #   [FIXTURES_REQUIRED <fixtures...>] [ENVIRONMENT <variables...>]): registers the tests of a gpu
  # program made by tessel_add_test in place of the one CTest test per test its discovery gives,
  # with the suites in SHARED_SUITES one CTest test each. DEADLINE (600 s, the run's default) is
  # each test's; the environment adds to TESSEL_HEADLESS=1.
  set(TESSEL_ADD_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})
  # tessel_include_test_file(<program> <tests file>): CTest reads the tests file the program's
  # link writes; before the program is built its one test says so.
  function(tessel_include_test_file name tests_file)
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
    file(WRITE ${include_file}
      "if(EXISTS \"${tests_file}\")\n  include(\"${tests_file}\")\nelse()\n"
      "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  endfunction()
  function(tessel_add_gpu_test_suites name)
    cmake_parse_arguments(T "" "DEADLINE" "SHARED_SUITES;FIXTURES_REQUIRED;ENVIRONMENT" ${ARGN})
    if(NOT T_DEADLINE)
      set(T_DEADLINE 600)
    endif()
    # The discovery's registration of the same program goes: each test is registered once.
    get_property(includes DIRECTORY PROPERTY TEST_INCLUDE_FILES)
    list(FILTER includes EXCLUDE REGEX "/${name}\\[[0-9]+\\]_include\\.cmake$")
    set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${includes})
    set(environment TESSEL_HEADLESS=1 ${T_ENVIRONMENT})
    set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -D "TEST_EXECUTABLE=$<TARGET_FILE:${name}>" -D "CTEST_FILE=${tests_file}"
        -D "WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}" -D "LABEL=gpu" -D "SHARED_SUITES_ONLY=ON"
        -D "SHARED_SUITES=${T_SHARED_SUITES}" -D "TEST_DEADLINE=${T_DEADLINE}"
        -D "TEST_FIXTURES=${T_FIXTURES_REQUIRED}" -D "TEST_ENVIRONMENT=${environment}"
        -P ${TESSEL_ADD_TEST_SUITES_SCRIPT}
      BYPRODUCTS ${tests_file}
      VERBATIM)
    tessel_include_test_file(${name} ${tests_file})
  endfunction()
  return()
endif()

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
# p_tests: how many tests the entry runs (its deadline is their sum), 0 when it is one test run on
# its own (the run's deadline).
macro(tessel_emit_test name filter p_tests)
  string(APPEND script
    "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] "
    "LABELS [==[${LABEL}]==] ENVIRONMENT [==[${TEST_ENVIRONMENT}]==])\n")
  if(SHARED_SUITES_ONLY)
    if(${p_tests} GREATER 0)
      math(EXPR deadline "${TEST_DEADLINE} * ${p_tests}")
      # Skipped only when GoogleTest lists every test of the entry as skipped: "0 tests" passed
      # is also what it says when every test failed.
      if(${p_tests} EQUAL 1)
        set(skipped "1 test")
      else()
        set(skipped "${p_tests} tests")
      endif()
      string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${deadline} "
        "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\] ${skipped}, listed below:]==])\n")
    else()
      string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES "
        "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
    endif()
    if(TEST_FIXTURES)
      string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES FIXTURES_REQUIRED [==[${TEST_FIXTURES}]==])\n")
    endif()
  endif()
endmacro()

# Whether the tests of a suite get a CTest test each.
macro(tessel_suite_per_test suite p_result)
  if(SHARED_SUITES_ONLY)
    if("${suite}" IN_LIST SHARED_SUITES)
      set(${p_result} OFF)
    else()
      set(${p_result} ON)
    endif()
  elseif("${suite}" IN_LIST PER_TEST_SUITES)
    set(${p_result} ON)
  else()
    set(${p_result} OFF)
  endif()
endmacro()

string(REPLACE "\n" ";" lines "${listing}")
# The suites run whole, with their test counts, emitted once their listing is read.
set(suite "")
set(whole_suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    # "Suite." or "Prefix/Suite/0.  # TypeParam = ..."
    set(suite "${CMAKE_MATCH_1}")
    tessel_suite_per_test("${suite}" per_test)
    if(NOT per_test)
      list(APPEND whole_suites "${suite}")
      set(count_${suite} 0)
    endif()
  elseif(line MATCHES "^  ([^ #]+)")
    set(test "${CMAKE_MATCH_1}")
    if(NOT test MATCHES "^DISABLED_")
      if(per_test)
        tessel_emit_test("${suite}.${test}" "${suite}.${test}" 0)
      else()
        math(EXPR count_${suite} "${count_${suite}} + 1")
      endif()
    endif()
  endif()
endforeach()
# A suite named to share its process that the program no longer has is a list out of date.
foreach(suite IN LISTS SHARED_SUITES)
  if(NOT "${suite}" IN_LIST whole_suites)
    message(WARNING "${TEST_EXECUTABLE} has no test suite '${suite}' to run in one process")
  endif()
endforeach()
foreach(suite IN LISTS whole_suites)
  tessel_emit_test("${suite}" "${suite}.*" ${count_${suite}})
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
