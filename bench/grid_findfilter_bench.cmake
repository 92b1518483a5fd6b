# Filtering, narrowing down, finding and undo over 10^6 rows against a plain
# loop with the same matcher, SQLite's WHERE, a string_view::find loop and
# the paste itself, the two sides of each in turn.
find_library(LORVIND_SQLITE3 sqlite3 REQUIRED)
add_executable(bench_grid_findfilter ${CMAKE_CURRENT_LIST_DIR}/grid_findfilter.cpp)
target_link_libraries(bench_grid_findfilter PRIVATE Lorvind::grid Lorvind::host_display ${LORVIND_SQLITE3})
