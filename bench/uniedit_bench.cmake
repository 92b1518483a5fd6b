# A keystroke with its repaint in the Unicode edit holding 10,000 characters,
# against the same in the 8-bit typed edit.
find_package(benchmark REQUIRED)
add_executable(bench_uniedit_keystroke ${CMAKE_CURRENT_LIST_DIR}/uniedit_keystroke.cpp)
target_link_libraries(bench_uniedit_keystroke PRIVATE Lorvind::grid Lorvind::edit Lorvind::host_display benchmark::benchmark)
