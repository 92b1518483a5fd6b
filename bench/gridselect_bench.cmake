# Painting a grid with a large disjunct row selection: the repaint with
# 100,000 selected rows against the same repaint with none, and the
# selection lookup the painter makes per cell against the plain list walk.
find_package(benchmark REQUIRED)
add_executable(bench_grid_select ${CMAKE_CURRENT_LIST_DIR}/gridselect_paint.cpp)
target_link_libraries(bench_grid_select PRIVATE Lorvind::grid Lorvind::host_display benchmark::benchmark)
