# The Debian package: built by CPack from this build folder and checked as it installs and runs
# (scripts/check-package.sh). Skipped when the Debian packaging tools are missing.
if(TARGET vendrix)
  add_test(NAME package_check COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-package.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package_check PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()
