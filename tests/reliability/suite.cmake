# Reliability suites. The crash and bad-input programs are ordinary tests (tst_*.cpp); here:
# their time limits, and a bounded run (60 s each) of the libFuzzer targets under fuzz/ (built with clang
# by scripts/fuzz.sh; the test is skipped when clang or libFuzzer is missing).
# Qt Test's watchdog (300 s a test function by default) is raised under CTest's limit, so that a
# slow campaign is ended by the test itself or by CTest, never by an abort halfway.
foreach(t reliability_crash reliability_crash_server)
  if(TEST ${t})
    set_tests_properties(${t} PROPERTIES TIMEOUT 900)
    set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT QTEST_FUNCTION_TIMEOUT=840000)
  endif()
endforeach()
# The lab on a PostgreSQL server (30 machines, kills, a server crash) runs alone: it restarts
# the server that the server runs of the other suites use.
if(TEST reliability_lab)
  # Its own limit (600 s) lies under Qt Test's watchdog, which lies under CTest's limit.
  set_tests_properties(reliability_lab PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE)
  set_property(TEST reliability_lab APPEND PROPERTY ENVIRONMENT QTEST_FUNCTION_TIMEOUT=840000)
endif()
add_test(NAME reliability_fuzz
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/fuzz.sh 60)
set_tests_properties(reliability_fuzz PROPERTIES
  ENVIRONMENT "VENDRIX_FUZZ_BUILD=${CMAKE_BINARY_DIR}/fuzz;LC_ALL=C.UTF-8"
  SKIP_RETURN_CODE 77
  TIMEOUT 900)
