# The collect run against find | xargs cp, and the log pane's growth.
find_package(benchmark REQUIRED)
add_executable(bench_collect_run ${CMAKE_CURRENT_LIST_DIR}/collect_run.cpp)
target_link_libraries(bench_collect_run PRIVATE Lorvind::app benchmark::benchmark)
add_executable(bench_collect_memo ${CMAKE_CURRENT_LIST_DIR}/collect_memo.cpp)
target_link_libraries(bench_collect_memo PRIVATE Lorvind::host_forms Lorvind::host_display benchmark::benchmark)
