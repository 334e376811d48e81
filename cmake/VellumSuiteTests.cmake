# ctest reads this when it starts (a test include file): one test per GoogleTest suite of the
# executable EXE, each run as EXE --gtest_filter=Suite.*, so that a suite's cases share one
# process. Set before: EXE, NAME (the executable's name, for a test that reports a failed
# listing), WORKING_DIR, ENVIRONMENT.
if(NOT EXISTS "${EXE}")
  add_test("${NAME}_NOT_BUILT" "${EXE}")
  return()
endif()
execute_process(COMMAND "${EXE}" --gtest_list_tests WORKING_DIRECTORY "${WORKING_DIR}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  # Runs the executable again, so that its failure shows as a failed test.
  add_test("${NAME}_LISTING" "${EXE}" --gtest_list_tests)
  return()
endif()
# Suite lines start in the first column ("Suite." or "Prefix/Suite/0.  # TypeParam = ...");
# the cases under them are indented.
string(REGEX MATCHALL "\n[A-Za-z_][A-Za-z0-9_/]*\\." suites "\n${listing}")
foreach(line IN LISTS suites)
  string(REGEX REPLACE "^\n(.*)\\.$" "\\1" suite "${line}")
  add_test("${suite}" "${EXE}" "--gtest_filter=${suite}.*")
  set_tests_properties("${suite}" PROPERTIES WORKING_DIRECTORY "${WORKING_DIR}" ENVIRONMENT "${ENVIRONMENT}")
endforeach()
