# The grid's copy to the clipboard as text against Python's csv.writer with
# the tab dialect on the same 100,000 x 10 cells.
add_executable(bench_grid_clip ${CMAKE_CURRENT_LIST_DIR}/grid_clip.cpp)
target_link_libraries(bench_grid_clip PRIVATE Lorvind::grid Lorvind::host_display)
