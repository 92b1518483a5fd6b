# The grid's HTML page of 10^5 rows against Python's html.escape joined
# into the same table, in the same run.
add_executable(bench_grid_html ${CMAKE_CURRENT_LIST_DIR}/grid_html.cpp)
target_link_libraries(bench_grid_html PRIVATE Lorvind::grid)
