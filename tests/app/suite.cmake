# The program itself, for the start-up cases that end before its window.
if(TARGET test_app_startup)
  target_compile_definitions(test_app_startup PRIVATE VENDRIX_PROGRAM="$<TARGET_FILE:vendrix>")
  add_dependencies(test_app_startup vendrix)
endif()
