# One tick of the circular progress indicator (the timer's step, the partial
# invalidation and the repaint of the 12 segments through the GDI+ layer)
# against drawing the same 12 pies with Cairo directly.
find_package(benchmark REQUIRED)
add_executable(bench_progress_tick ${CMAKE_CURRENT_LIST_DIR}/progress_tick.cpp)
target_link_libraries(bench_progress_tick PRIVATE Lorvind::edit Lorvind::host_forms Lorvind::host_display benchmark::benchmark)
