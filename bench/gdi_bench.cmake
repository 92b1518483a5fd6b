# Drawing 100,000 short strings through the GDI layer against plain Cairo
# drawing the same strings with the same font.
find_package(benchmark REQUIRED)
add_executable(bench_gdi_text ${CMAKE_CURRENT_LIST_DIR}/gdi_text.cpp)
target_link_libraries(bench_gdi_text PRIVATE Lorvind::host_gdi benchmark::benchmark)
