# The list window's fill against a shell loop of unzip, xmllint and rm over
# the same 500 generated epubs.
find_package(benchmark REQUIRED)
find_package(ZLIB REQUIRED)
add_executable(bench_epubs_fill ${CMAKE_CURRENT_LIST_DIR}/epubs_fill.cpp)
target_link_libraries(bench_epubs_fill PRIVATE Lorvind::app Lorvind::host_display benchmark::benchmark ZLIB::ZLIB)
