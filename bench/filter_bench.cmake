# Filter matching against glibc's fnmatch(3) on the same wildcard patterns
# and cell texts.
find_package(benchmark REQUIRED)
add_executable(bench_filter_match ${CMAKE_CURRENT_LIST_DIR}/filter_match.cpp)
target_link_libraries(bench_filter_match PRIVATE Lorvind::common benchmark::benchmark)
