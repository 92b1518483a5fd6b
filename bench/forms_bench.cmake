# A full repaint of a form with 200 controls against plain Cairo drawing the
# same picture.
find_package(benchmark REQUIRED)
add_executable(bench_forms_repaint ${CMAKE_CURRENT_LIST_DIR}/forms_repaint.cpp)
target_link_libraries(bench_forms_repaint PRIVATE Lorvind::host_forms Lorvind::host_display benchmark::benchmark)
