# A keystroke with its repaint in a typed edit holding a long value, against
# plain Cairo drawing the same visible text.
find_package(benchmark REQUIRED)
add_executable(bench_edit_keystroke ${CMAKE_CURRENT_LIST_DIR}/edit_keystroke.cpp)
target_link_libraries(bench_edit_keystroke PRIVATE Lorvind::edit Lorvind::host_display benchmark::benchmark)
