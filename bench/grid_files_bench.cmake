# The grid's file formats at a million rows against their peers in the same
# run: CSV load against pandas' C reader, CSV save against Python's
# csv.writer, the binary cell stream against fwrite/fread of the same
# length-prefixed strings; peak memory of a load against the cells' after it.
add_executable(bench_grid_files ${CMAKE_CURRENT_LIST_DIR}/grid_files.cpp)
target_link_libraries(bench_grid_files PRIVATE Lorvind::grid)
