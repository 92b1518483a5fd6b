# Extracting many small files with zwkunzip against Info-ZIP unzip, both run
# as programs on the same archives.
find_package(benchmark REQUIRED)
find_package(ZLIB REQUIRED)
add_executable(bench_unzip_many ${CMAKE_CURRENT_LIST_DIR}/unzip_many.cpp)
target_link_libraries(bench_unzip_many PRIVATE ZLIB::ZLIB)
target_include_directories(bench_unzip_many PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(bench_unzip_many PRIVATE ZWKUNZIP_TOOL="$<TARGET_FILE:zwkunzip>")
add_dependencies(bench_unzip_many zwkunzip)
