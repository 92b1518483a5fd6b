# What every library folder's target carries, so that a program using it
# through add_subdirectory or find_package needs nothing but the target:
# the include root (the repository in the build tree, include/lorvind once
# installed, so "host/forms/Forms.h" reads the same both ways), C++20 as a
# usage requirement, and the name Lorvind::<folder> in both cases.
#
#   lorvind_library(lorvind_<name> [NO_INSTALL] [PRIVATE_HEADERS h...])
#
# NO_INSTALL keeps a target out of the package (the tool's own code);
# PRIVATE_HEADERS are headers of the folder no installed header includes.
function(lorvind_library target)
  cmake_parse_arguments(L "NO_INSTALL" "" "PRIVATE_HEADERS" ${ARGN})
  string(REGEX REPLACE "^lorvind_" "" name ${target})
  add_library(Lorvind::${name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                              $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/lorvind>)
  target_compile_features(${target} PUBLIC cxx_std_20)
  if(L_NO_INSTALL)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY LORVIND_INSTALLED_LIBRARIES ${target})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(excluded)
  foreach(h ${L_PRIVATE_HEADERS})
    list(APPEND excluded PATTERN ${h} EXCLUDE)
  endforeach()
  install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lorvind/${folder}
          FILES_MATCHING PATTERN "*.h" ${excluded})
endfunction()
