# The GDI+ object layer drawing a clock frame against Cairo directly, and
# pictures decoded through the library against giflib and libpng.
find_package(benchmark REQUIRED)
add_executable(bench_gdip_clock ${CMAKE_CURRENT_LIST_DIR}/gdip_clock.cpp)
target_link_libraries(bench_gdip_clock PRIVATE Lorvind::common benchmark::benchmark)
add_executable(bench_picture_decode ${CMAKE_CURRENT_LIST_DIR}/picture_decode.cpp)
target_link_libraries(bench_picture_decode PRIVATE Lorvind::common benchmark::benchmark)
