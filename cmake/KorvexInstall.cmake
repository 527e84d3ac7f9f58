# Install rules: headers under include/korvex/, libkorvex.so.1 (C entry points), libkorvex.a
# (the C++ API, linked as a whole archive), the korvex program, the CMake package Korvex and
# the pkg-config files korvex (C++) and korvex-c (C).
# Components (one package each, cmake/KorvexPackaging.cmake): runtime (libkorvex.so.1, korvex),
# dev (headers, archive, CMake and pkg-config files), qt (Qt host, widgets, programs, Designer
# plugin), python (the korvex package), doc (the documents).
include(CMakePackageConfigHelpers)

set(KORVEX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Korvex)

# Every header beside the sources keeps its path below src/, so the library's own includes
# ("core/gfx/surface.h") resolve against include/korvex/.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/korvex
  COMPONENT dev FILES_MATCHING PATTERN "*.h")
# The generated Qt widget headers (include/korvex/qt/) belong to the qt component.
foreach(dir ${PROJECT_SOURCE_DIR}/include ${KORVEX_GENERATED_INCLUDE_DIR})
  install(DIRECTORY ${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    COMPONENT dev OPTIONAL FILES_MATCHING PATTERN "*.h" PATTERN "qt" EXCLUDE)
endforeach()

install(TARGETS korvex korvex_static korvex_host EXPORT KorvexTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
if(TARGET korvex_cli)
  install(TARGETS korvex_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
endif()

install(EXPORT KorvexTargets NAMESPACE Korvex:: DESTINATION ${KORVEX_CMAKE_DIR}
  COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KorvexConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KorvexConfig.cmake INSTALL_DESTINATION ${KORVEX_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KorvexConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KorvexConfig.cmake ${PROJECT_BINARY_DIR}/KorvexConfigVersion.cmake
  DESTINATION ${KORVEX_CMAKE_DIR} COMPONENT dev)

# The .pc files find their prefix from their own place, so an install moved or made with
# `cmake --install --prefix` stays right.
set(KORVEX_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH KORVEX_PC_UP /${KORVEX_PKGCONFIG_DIR} /)
string(REGEX REPLACE "/$" "" KORVEX_PC_UP "${KORVEX_PC_UP}")
foreach(pc korvex korvex-c)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${KORVEX_PKGCONFIG_DIR}
    COMPONENT dev)
endforeach()

# The Qt component (find_package(Korvex COMPONENTS qt) -> Korvex::qt): the Qt host and the
# typed widgets, their headers under include/korvex/qt/, and the Designer plugin in Qt's
# plugin folder of the prefix.
if(TARGET korvex_qt_widgets)
  install(TARGETS korvex_qt korvex_qt_widgets EXPORT KorvexQtTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT qt)
  install(EXPORT KorvexQtTargets NAMESPACE Korvex:: DESTINATION ${KORVEX_CMAKE_DIR} COMPONENT qt)
  # The public headers and those they include.
  set(korvex_qt_headers control_widget.h hosted_control.h palette_scheme.h property_dialog.h
    qt_container.h variant_conversion.h)
  list(TRANSFORM korvex_qt_headers PREPEND ${PROJECT_SOURCE_DIR}/hosts/qt/)
  foreach(header IN LISTS korvex_qt_headers)
    if(EXISTS ${header})
      install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/korvex/qt COMPONENT qt)
    endif()
  endforeach()
  install(DIRECTORY ${KORVEX_GENERATED_INCLUDE_DIR}/korvex/qt/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/korvex/qt COMPONENT qt FILES_MATCHING PATTERN "*.h")
  install(FILES ${PROJECT_SOURCE_DIR}/hosts/qt/widgets/typed_control.h
      ${PROJECT_SOURCE_DIR}/hosts/qt/widgets/widget_catalogue.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/korvex/qt/widgets COMPONENT qt)
  # The Designer plugin's rule is beside it (hosts/qt/designer), where Qt's folders are known.
endif()
foreach(program korvex_view korvex_edit)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT qt)
  endif()
endforeach()

# The Python package korvex (its modules, stubs and the compiled korvex._korvex, which holds
# the whole library) where the system's interpreter finds it. The `korvex` command comes from
# the runtime component, not from the package's own copy (korvex/_bin, pip installs only).
if(TARGET korvex_python)
  set(KORVEX_PYTHON_INSTALL_DIR lib/python3/dist-packages CACHE STRING
    "Folder under the prefix for the Python package korvex")
  install(DIRECTORY ${PROJECT_BINARY_DIR}/python/korvex DESTINATION ${KORVEX_PYTHON_INSTALL_DIR}
    COMPONENT python PATTERN "__pycache__" EXCLUDE PATTERN "*.pyc" EXCLUDE PATTERN "_bin" EXCLUDE)
endif()
