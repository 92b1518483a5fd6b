# Sorting 1e5 and 1e6 rows of 4 columns through the sort collaborator (a
# text column, a number column, an index of 3 columns) against
# std::stable_sort over the same texts with the same comparison, in turn.
add_executable(bench_grid_sort ${CMAKE_CURRENT_LIST_DIR}/grid_sort.cpp)
target_link_libraries(bench_grid_sort PRIVATE Lorvind::grid)
