# The list window's fill against libzip and expat in one process, and a
# shell loop of unzip, xmllint and rm, over the same 500 generated epubs.
find_package(benchmark REQUIRED)
find_package(ZLIB REQUIRED)
find_package(EXPAT REQUIRED)
find_package(PkgConfig)
if(PkgConfig_FOUND)
  pkg_check_modules(LIBZIP IMPORTED_TARGET libzip)
endif()
add_executable(bench_epubs_fill ${CMAKE_CURRENT_LIST_DIR}/epubs_fill.cpp)
target_link_libraries(bench_epubs_fill PRIVATE Lorvind::app Lorvind::host_display benchmark::benchmark ZLIB::ZLIB
                      EXPAT::EXPAT)
if(LIBZIP_FOUND)
  target_sources(bench_epubs_fill PRIVATE ${CMAKE_CURRENT_LIST_DIR}/epubs_fill_libzip.cpp)
  target_link_libraries(bench_epubs_fill PRIVATE PkgConfig::LIBZIP)
  target_compile_definitions(bench_epubs_fill PRIVATE LORVIND_HAVE_LIBZIP=1)
endif()
