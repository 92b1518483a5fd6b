# The grid's row model at 100,000 and 1,000,000 rows: grouping, expanding and
# contracting every group, ungrouping, sub-grouping, removing the checked rows,
# removing the selected rows and removing duplicates, each against the same
# work on plain standard containers.
find_package(benchmark REQUIRED)
add_executable(bench_grid_model ${CMAKE_CURRENT_LIST_DIR}/grid_model.cpp)
target_link_libraries(bench_grid_model PRIVATE Lorvind::grid Lorvind::host_display benchmark::benchmark)
