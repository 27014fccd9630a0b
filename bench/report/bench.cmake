# A student's report card written to PDF (bench_report): reading his figures from the tables and
# painting the page through Qt's PDF writer, on the offscreen platform.
if(TARGET vendrix_ui)
  add_executable(bench_report ${CMAKE_CURRENT_LIST_DIR}/ReportBench.cpp ${CMAKE_SOURCE_DIR}/tests/support/Fixtures.cpp)
  target_include_directories(bench_report PRIVATE ${CMAKE_SOURCE_DIR}/bench ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(bench_report PRIVATE vendrix_ui vendrix_core benchmark::benchmark)
endif()
