# Run by CTest (a test include file): lists the tests of one test program and adds, for the
# program, one test that runs them all once, for each of its tests one test that reports that
# test's outcome by name (ctest-check.sh beside the runner), and the program's own outcome
# (<prefix>.program-exit: how it ended, its sanitizer reports). Set before including: exe,
# prefix, results, runner, env.
if(NOT EXISTS "${exe}")
  add_test("${prefix}.NOT_BUILT" "${exe}")
  return()
endif()
execute_process(COMMAND "${exe}" --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE rc
  TIMEOUT 120)
if(NOT rc EQUAL 0)
  add_test("${prefix}.LIST_FAILED" "${exe}" --gtest_list_tests)
  return()
endif()
get_filename_component(checker "${runner}" DIRECTORY)
set(checker "${checker}/ctest-check.sh")
add_test("${prefix}.all-tests" "${runner}" run "${exe}" "${results}")
set_tests_properties("${prefix}.all-tests" PROPERTIES FIXTURES_SETUP "${prefix}" ENVIRONMENT "${env}"
  TIMEOUT 3600)
add_test("${prefix}.program-exit" "${checker}" "${results}" program-exit program-exit)
set_tests_properties("${prefix}.program-exit" PROPERTIES FIXTURES_REQUIRED "${prefix}" TIMEOUT 60)
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(count 0)
foreach(line IN LISTS lines)
  # "Suite." lines, then "  Test" lines; parameter values follow a '#'.
  string(REGEX REPLACE " *#.*" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^  ")
    string(STRIP "${line}" test)
    set(name "${suite}${test}")
    # GoogleTest does not run a disabled test; there is no outcome to report.
    if(name MATCHES "(^|[./])DISABLED_")
      continue()
    endif()
    # The outcome files name a parameterised test's '/' as '~'.
    string(REPLACE "/" "~" outcome "${name}")
    math(EXPR count "${count} + 1")
    add_test("${prefix}.${name}" "${checker}" "${results}" "${name}" "${outcome}")
    set_tests_properties("${prefix}.${name}" PROPERTIES FIXTURES_REQUIRED "${prefix}"
      SKIP_RETURN_CODE 77 TIMEOUT 60)
  elseif(NOT line MATCHES "^Running main")
    set(suite "${line}")
  endif()
endforeach()
# A fresh build has no timings of earlier runs: the programs with the most tests start first,
# so that a long one does not start last and run on alone while the other processors idle.
set_tests_properties("${prefix}.all-tests" PROPERTIES COST ${count})
