# Printing 10,000 rows x 6 columns of a cell store to a PDF file through the
# page builder against Cairo drawing the same texts on a PDF surface itself.
find_package(benchmark REQUIRED)
add_executable(bench_grid_print ${CMAKE_CURRENT_LIST_DIR}/gridprint_pdf.cpp)
target_link_libraries(bench_grid_print PRIVATE Lorvind::grid benchmark::benchmark)
