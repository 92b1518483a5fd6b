# Inflate and CRC-32 against zlib's inflate() and crc32(), on one generated
# 100 MB corpus held in memory.
find_package(benchmark REQUIRED)
find_package(ZLIB REQUIRED)
add_executable(bench_zip_inflate ${CMAKE_CURRENT_LIST_DIR}/zip_inflate.cpp)
target_link_libraries(bench_zip_inflate PRIVATE zip benchmark::benchmark ZLIB::ZLIB)
