# The libraries as a package for other CMake projects. Each library carries what its users
# need (C++20, the source root as include folder, its system libraries) and has an ALIAS
# Quorvex::<name> in the build tree, the name find_package(Quorvex) gives it once installed.
# `cmake --install` writes the static libraries, every header outside tests/ and tools/ under
# include/ in the layout of the source tree (headers include each other from the source root),
# and lib/cmake/Quorvex/ with the config, version and targets files.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUORVEX_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quorvex)

#   quorvex_package_library(<target>)    for a library made in the current folder
function(quorvex_package_library target)
  string(REGEX REPLACE "^quorvex_" "" name ${target})
  add_library(Quorvex::${name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                              $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  install(TARGETS ${target} EXPORT QuorvexTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER headers EXCLUDE REGEX "/(tests|tools)/")
  foreach(header IN LISTS headers)
    cmake_path(GET header PARENT_PATH folder)
    install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${folder})
  endforeach()
endfunction()

install(EXPORT QuorvexTargets NAMESPACE Quorvex:: DESTINATION ${QUORVEX_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QuorvexConfig.cmake.in
  ${PROJECT_BINARY_DIR}/QuorvexConfig.cmake INSTALL_DESTINATION ${QUORVEX_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QuorvexConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QuorvexConfig.cmake ${PROJECT_BINARY_DIR}/QuorvexConfigVersion.cmake
        DESTINATION ${QUORVEX_PACKAGE_DIR})
