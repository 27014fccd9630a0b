# The program itself, for the start-up cases that end before its window.
if(TARGET test_app_startup)
  target_compile_definitions(test_app_startup PRIVATE VENDRIX_PROGRAM="$<TARGET_FILE:vendrix>")
  add_dependencies(test_app_startup vendrix)
endif()
# Every option that --help names is in both manual pages.
if(TARGET vendrix)
  add_test(NAME app_manpages
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-man.sh $<TARGET_FILE:vendrix>
            ${CMAKE_SOURCE_DIR}/data/man/vendrix.1.in ${CMAKE_SOURCE_DIR}/data/man/vendrix.ru.1.in)
  set_tests_properties(app_manpages PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 60)
endif()
# The release: the version as the program prints it, and as the files built with it name it.
if(TARGET test_app_release)
  target_compile_definitions(test_app_release PRIVATE VENDRIX_PROGRAM="$<TARGET_FILE:vendrix>"
    VENDRIX_BUILD_DATA="${CMAKE_BINARY_DIR}/data")
  add_dependencies(test_app_release vendrix)
endif()
