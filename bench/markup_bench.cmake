# The markup renderer drawing and measuring typical cell markup against
# Pango markup on the same texts (peer from scripts/install-bench-deps).
find_package(benchmark REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
add_executable(bench_markup_draw ${CMAKE_CURRENT_LIST_DIR}/markup_draw.cpp)
target_link_libraries(bench_markup_draw PRIVATE Lorvind::common Lorvind::host_forms Lorvind::host_gdi PkgConfig::PANGOCAIRO
                      benchmark::benchmark)
