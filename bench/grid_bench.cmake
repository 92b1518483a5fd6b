# The grid at a million rows: filling, hiding and showing half of the rows,
# index maps and repaints, each against a plain container doing the same.
find_package(benchmark REQUIRED)
add_executable(bench_grid_ops ${CMAKE_CURRENT_LIST_DIR}/grid_ops.cpp)
target_link_libraries(bench_grid_ops PRIVATE Lorvind::grid Lorvind::host_display benchmark::benchmark)
