# Keys on a grid of a million rows with 100,000 disjunctly selected rows: a
# Ctrl+Down step and a Shift+Down extend at the last row against the same at
# the first row, run interleaved.
find_package(benchmark REQUIRED)
add_executable(bench_grid_keys ${CMAKE_CURRENT_LIST_DIR}/gridkeys_step.cpp)
target_link_libraries(bench_grid_keys PRIVATE Lorvind::grid Lorvind::host_display benchmark::benchmark)
