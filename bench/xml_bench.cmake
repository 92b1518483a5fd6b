# The XML scanner against expat, both with empty handlers, on one generated
# document held in memory.
find_package(benchmark REQUIRED)
find_package(EXPAT REQUIRED)
add_executable(bench_xml_scan ${CMAKE_CURRENT_LIST_DIR}/xml_scan.cpp)
target_link_libraries(bench_xml_scan PRIVATE Lorvind::xml benchmark::benchmark EXPAT::EXPAT)
