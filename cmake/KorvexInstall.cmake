# Install rules: headers under include/korvex/, libkorvex.so.1 (C entry points), libkorvex.a
# (the C++ API, linked as a whole archive), the korvex program, the CMake package Korvex and
# the pkg-config files korvex (C++) and korvex-c (C).
include(CMakePackageConfigHelpers)

set(KORVEX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Korvex)

# Every header beside the sources keeps its path below src/, so the library's own includes
# ("core/gfx/surface.h") resolve against include/korvex/.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/korvex
  COMPONENT development FILES_MATCHING PATTERN "*.h")
foreach(dir ${PROJECT_SOURCE_DIR}/include ${KORVEX_GENERATED_INCLUDE_DIR})
  install(DIRECTORY ${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    COMPONENT development OPTIONAL FILES_MATCHING PATTERN "*.h")
endforeach()

install(TARGETS korvex korvex_static korvex_host EXPORT KorvexTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
if(TARGET korvex_cli)
  install(TARGETS korvex_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
endif()

install(EXPORT KorvexTargets NAMESPACE Korvex:: DESTINATION ${KORVEX_CMAKE_DIR}
  COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KorvexConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KorvexConfig.cmake INSTALL_DESTINATION ${KORVEX_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KorvexConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KorvexConfig.cmake ${PROJECT_BINARY_DIR}/KorvexConfigVersion.cmake
  DESTINATION ${KORVEX_CMAKE_DIR} COMPONENT development)

# The .pc files find their prefix from their own place, so an install moved or made with
# `cmake --install --prefix` stays right.
set(KORVEX_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH KORVEX_PC_UP /${KORVEX_PKGCONFIG_DIR} /)
string(REGEX REPLACE "/$" "" KORVEX_PC_UP "${KORVEX_PC_UP}")
foreach(pc korvex korvex-c)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${KORVEX_PKGCONFIG_DIR}
    COMPONENT development)
endforeach()

# The Qt component (find_package(Korvex COMPONENTS qt) -> Korvex::qt): the Qt host and the
# typed widgets, their headers under include/korvex/qt/, and the Designer plugin in Qt's
# plugin folder of the prefix.
if(TARGET korvex_qt_widgets)
  install(TARGETS korvex_qt korvex_qt_widgets EXPORT KorvexQtTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT qt)
  install(EXPORT KorvexQtTargets NAMESPACE Korvex:: DESTINATION ${KORVEX_CMAKE_DIR} COMPONENT qt)
  install(FILES
      ${PROJECT_SOURCE_DIR}/hosts/qt/control_widget.h ${PROJECT_SOURCE_DIR}/hosts/qt/hosted_control.h
      ${PROJECT_SOURCE_DIR}/hosts/qt/property_dialog.h ${PROJECT_SOURCE_DIR}/hosts/qt/qt_container.h
      ${PROJECT_SOURCE_DIR}/hosts/qt/variant_conversion.h
      ${PROJECT_SOURCE_DIR}/hosts/qt/palette_scheme.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/korvex/qt COMPONENT qt)
  install(FILES ${PROJECT_SOURCE_DIR}/hosts/qt/widgets/typed_control.h
      ${PROJECT_SOURCE_DIR}/hosts/qt/widgets/widget_catalogue.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/korvex/qt/widgets COMPONENT qt)
  # The Designer plugin's rule is beside it (hosts/qt/designer), where Qt's folders are known.
endif()
