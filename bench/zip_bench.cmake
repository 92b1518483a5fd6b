# Inflate and CRC-32 against zlib and libdeflate on three generated corpora
# held in memory; whole-archive extraction by zwkunzip against Info-ZIP
# unzip on archives made at bench time. libdeflate is a benchmark-only peer
# (scripts/install-bench-deps): without it those pairs are skipped.
find_package(benchmark REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(LIBDEFLATE IMPORTED_TARGET libdeflate)
endif()
add_executable(bench_zip_inflate ${CMAKE_CURRENT_LIST_DIR}/zip_inflate.cpp)
target_link_libraries(bench_zip_inflate PRIVATE Lorvind::zip benchmark::benchmark ZLIB::ZLIB)
if(LIBDEFLATE_FOUND)
  target_link_libraries(bench_zip_inflate PRIVATE PkgConfig::LIBDEFLATE)
  target_compile_definitions(bench_zip_inflate PRIVATE LORVIND_HAVE_LIBDEFLATE=1)
else()
  message(STATUS "bench: libdeflate not found (scripts/install-bench-deps); its pairs are skipped")
endif()
add_executable(bench_zip_extract ${CMAKE_CURRENT_LIST_DIR}/zip_extract.cpp)
target_include_directories(bench_zip_extract PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(bench_zip_extract PRIVATE ZWKUNZIP_TOOL="$<TARGET_FILE:zwkunzip>")
add_dependencies(bench_zip_extract zwkunzip)
