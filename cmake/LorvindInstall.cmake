# cmake --install: the libraries and their headers under include/lorvind, the
# CMake package (find_package(Lorvind) gives the Lorvind::<folder> targets)
# and lorvind.pc for builds without CMake.
include(CMakePackageConfigHelpers)
set(LORVIND_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Lorvind)

get_property(LORVIND_INSTALLED_LIBRARIES GLOBAL PROPERTY LORVIND_INSTALLED_LIBRARIES)
install(TARGETS ${LORVIND_INSTALLED_LIBRARIES} EXPORT LorvindTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/lorvind/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lorvind/lorvind)
install(EXPORT LorvindTargets NAMESPACE Lorvind:: DESTINATION ${LORVIND_CMAKE_DIR})

# The libraries found only when present (the office exchange's database and
# legacy workbook readers): the package asks for those this build used.
get_property(LORVIND_OPTIONAL_PKGS GLOBAL PROPERTY LORVIND_OPTIONAL_PKGS)
set(LORVIND_OPTIONAL_FIND)
set(LORVIND_PC_OPTIONAL)
foreach(entry ${LORVIND_OPTIONAL_PKGS})
  string(REPLACE " " ";" words "${entry}")
  list(POP_FRONT words prefix)
  list(JOIN words " " modules)
  string(APPEND LORVIND_OPTIONAL_FIND "pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${modules})\n")
  string(APPEND LORVIND_PC_OPTIONAL " ${modules}")
endforeach()

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/LorvindConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/LorvindConfig.cmake INSTALL_DESTINATION ${LORVIND_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/LorvindConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/LorvindConfig.cmake ${PROJECT_BINARY_DIR}/LorvindConfigVersion.cmake
        DESTINATION ${LORVIND_CMAKE_DIR})

# Static libraries are named to the linker users first: the folders were
# added from the bottom layer up, so their reverse is an order in which each
# library comes before the ones it uses.
set(LORVIND_PC_LIBS)
foreach(target ${LORVIND_INSTALLED_LIBRARIES})
  set(LORVIND_PC_LIBS "-l${target} ${LORVIND_PC_LIBS}")
endforeach()
string(STRIP "${LORVIND_PC_LIBS}" LORVIND_PC_LIBS)
file(RELATIVE_PATH LORVIND_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" LORVIND_PC_TO_PREFIX "${LORVIND_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/lorvind.pc.in ${PROJECT_BINARY_DIR}/lorvind.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/lorvind.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
