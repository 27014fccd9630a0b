# Key-to-repaint benchmark of the real window: bench_keypaint types a lesson offscreen and times
# every key from its event to the end of the repaint it causes, with the lesson keyboard on and off.
if(TARGET vendrix_ui)
  add_executable(bench_keypaint ${CMAKE_CURRENT_LIST_DIR}/KeyPaintBench.cpp ${CMAKE_SOURCE_DIR}/tests/support/Fixtures.cpp
    ${CMAKE_SOURCE_DIR}/bench/support/ProgramBackend.cpp)
  target_include_directories(bench_keypaint PRIVATE ${CMAKE_SOURCE_DIR}/bench ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(bench_keypaint PRIVATE vendrix_ui vendrix_core Qt6::Widgets Qt6::Test benchmark::benchmark)
endif()
