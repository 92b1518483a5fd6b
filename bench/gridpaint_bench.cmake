# Painting and autosizing the grid against Qt's table view over a standard
# item model, in the same run. Built only where Qt's development package is
# installed (scripts/install-bench-deps brings it).
find_package(benchmark REQUIRED)
find_package(Qt5 COMPONENTS Widgets QUIET)
if(Qt5Widgets_FOUND)
  add_executable(bench_grid_paint ${CMAKE_CURRENT_LIST_DIR}/gridpaint_qt.cpp)
  target_link_libraries(bench_grid_paint PRIVATE Lorvind::grid Lorvind::host_display benchmark::benchmark Qt5::Widgets)
else()
  message(STATUS "bench: bench_grid_paint skipped, Qt5 Widgets not installed")
endif()
