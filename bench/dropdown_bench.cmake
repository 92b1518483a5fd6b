# The multi-column drop-down's type-ahead completion as the user types,
# against Qt's QCompleter in the same run. Built only where Qt's development
# package is installed (scripts/install-bench-deps brings it).
find_package(benchmark REQUIRED)
find_package(Qt5 COMPONENTS Widgets QUIET)
if(Qt5Widgets_FOUND)
  add_executable(bench_dropdown_completion ${CMAKE_CURRENT_LIST_DIR}/dropdown_completion.cpp)
  target_link_libraries(bench_dropdown_completion PRIVATE Lorvind::dropdown Lorvind::host_display benchmark::benchmark
                        Qt5::Widgets)
else()
  message(STATUS "bench: bench_dropdown_completion skipped, Qt5 Widgets not installed")
endif()
