# Run after a test binary is linked: lists its cases and writes the ctest file that registers them. The cases
# of one fixture run as one ctest test, in one process: a sanitized Qt start costs about half a second, more
# than most cases. A value-parameterised fixture (its name holds a '/') keeps one test per case: each case is
# a heavy scenario of its own (a killed process, a whole register) and the cores share them out better.
#   -D TEST_EXECUTABLE=<binary> -D CTEST_FILE=<file to write> -D TEST_DIR=<working folder>
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Cannot list the cases of ${TEST_EXECUTABLE} (${rc}):\n${listing}${errors}")
endif()

set(script "")
set(fixture "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Drop gtest's "# GetParam() = ..." and "# TypeParam = ..." notes.
  string(REGEX REPLACE "[ ]*#.*$" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^ ")
    string(REGEX REPLACE "\\.$" "" fixture "${line}")
    if(NOT fixture MATCHES "/")
      string(APPEND script "add_test([==[${fixture}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${fixture}.*]==])\n")
      string(APPEND script "set_tests_properties([==[${fixture}]==] PROPERTIES TIMEOUT 900 WORKING_DIRECTORY [==[${TEST_DIR}]==])\n")
    endif()
  elseif(fixture MATCHES "/")
    string(STRIP "${line}" case)
    set(name "${fixture}.${case}")
    string(APPEND script "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${name}]==])\n")
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT 300 WORKING_DIRECTORY [==[${TEST_DIR}]==])\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
