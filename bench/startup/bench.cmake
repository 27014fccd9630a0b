# Start-up benchmark: bench_startup runs vendrix_startup_probe (the program's own main.cpp with
# a first-paint watcher linked in) and minimal_startup_probe (a bare Qt main window) side by
# side and prints the time to the first paint and the resident memory of each.
if(TARGET vendrix_ui)
  set(STARTUP_DIR ${CMAKE_CURRENT_LIST_DIR})
  add_executable(vendrix_startup_probe ${CMAKE_SOURCE_DIR}/src/app/main.cpp ${STARTUP_DIR}/FirstPaintProbe.cpp)
  target_link_libraries(vendrix_startup_probe PRIVATE vendrix_app vendrix_ui Qt6::Widgets)

  add_executable(minimal_startup_probe ${STARTUP_DIR}/MinimalWindow.cpp ${STARTUP_DIR}/FirstPaintProbe.cpp)
  target_link_libraries(minimal_startup_probe PRIVATE Qt6::Widgets)

  add_executable(bench_startup ${STARTUP_DIR}/StartupBench.cpp ${CMAKE_SOURCE_DIR}/tests/support/Fixtures.cpp)
  target_include_directories(bench_startup PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(bench_startup PRIVATE vendrix_core)
  add_dependencies(bench_startup vendrix_startup_probe minimal_startup_probe)
endif()
