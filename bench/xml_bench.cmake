# The XML scanner against expat and pugixml, all three with empty handlers
# (pugixml: a walk over its tree), on generated documents held in memory.
# Without pugixml (scripts/install-bench-deps) the bench says so and skips it.
find_package(benchmark REQUIRED)
find_package(EXPAT REQUIRED)
find_package(pugixml QUIET)
add_executable(bench_xml_scan ${CMAKE_CURRENT_LIST_DIR}/xml_scan.cpp)
target_link_libraries(bench_xml_scan PRIVATE Lorvind::xml benchmark::benchmark EXPAT::EXPAT)
if(pugixml_FOUND)
  target_compile_definitions(bench_xml_scan PRIVATE LORVIND_HAVE_PUGIXML=1)
  target_link_libraries(bench_xml_scan PRIVATE pugixml::pugixml)
endif()
