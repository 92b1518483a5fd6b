# Editing a cell of a million-row grid at its top and at its end, and a
# keystroke in the grid's default editor against one in the typed edit.
find_package(benchmark REQUIRED)
add_executable(bench_grid_edit ${CMAKE_CURRENT_LIST_DIR}/gridedit_cycle.cpp)
target_link_libraries(bench_grid_edit PRIVATE Lorvind::grid Lorvind::edit Lorvind::host_display benchmark::benchmark)
