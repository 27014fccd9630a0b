# Reliability suites. The crash and bad-input programs are ordinary tests (tst_*.cpp); here:
# their time limits, and a bounded run (60 s each) of the libFuzzer targets under fuzz/ (built with clang
# by scripts/fuzz.sh; the test is skipped when clang or libFuzzer is missing).
if(TEST reliability_crash)
  set_tests_properties(reliability_crash PROPERTIES TIMEOUT 900)
endif()
# The lab on a PostgreSQL server (30 machines, kills, a server crash) runs alone: it restarts
# the server that the server runs of the other suites use.
if(TEST reliability_lab)
  set_tests_properties(reliability_lab PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE)
endif()
add_test(NAME reliability_fuzz
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/fuzz.sh 60)
set_tests_properties(reliability_fuzz PROPERTIES
  ENVIRONMENT "VENDRIX_FUZZ_BUILD=${CMAKE_BINARY_DIR}/fuzz;LC_ALL=C.UTF-8"
  SKIP_RETURN_CODE 77
  TIMEOUT 900)
