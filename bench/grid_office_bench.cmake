# Workbooks at 10^5 rows by 10 columns against openpyxl in the same run:
# loading against its read_only mode, saving against its write_only mode.
add_executable(bench_grid_office ${CMAKE_CURRENT_LIST_DIR}/grid_office.cpp)
target_link_libraries(bench_grid_office PRIVATE Lorvind::grid)
