# Install rules: the public headers under include/korvex/, libkorvex.so.1 (C entry points),
# libkorvex.a (the C++ API, linked as a whole archive), libkorvex++.so.1 when built
# (KORVEX_SHARED_CXX: the C++ API as a shared library), the korvex program, the CMake package
# Korvex and the pkg-config files korvex (C++), korvex++ (C++, shared) and korvex-c (C).
# Components (one package each, cmake/KorvexPackaging.cmake): runtime (the shared libraries,
# korvex), dev (headers, archive, CMake and pkg-config files), qt (Qt host, widgets, programs,
# Designer plugin), python (the korvex package), doc (the documents).
include(CMakePackageConfigHelpers)

set(KORVEX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Korvex)

# The public headers only (cmake/KorvexPublicHeaders.cmake), each at its include path: the
# library's and the Qt host's below include/korvex/ ("core/gfx/surface.h", "qt/control_widget.h"),
# the entry headers below include/ ("korvex/korvex.h"). The internal headers stay in the tree.
function(korvex_install_headers entries component)
  foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 name)
    list(GET entry 1 file)
    get_filename_component(folder "${name}" DIRECTORY)
    if(file MATCHES "^${PROJECT_SOURCE_DIR}/include/")
      set(destination ${CMAKE_INSTALL_INCLUDEDIR}/${folder})
    else()
      set(destination ${CMAKE_INSTALL_INCLUDEDIR}/korvex/${folder})
    endif()
    install(FILES ${file} DESTINATION ${destination} COMPONENT ${component})
  endforeach()
endfunction()
korvex_install_headers("${KORVEX_PUBLIC_HEADERS}" dev)
# The generated korvex/version.h and korvex/wrappers.h; korvex/qt/ belongs to the qt component.
install(DIRECTORY ${KORVEX_GENERATED_INCLUDE_DIR}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT dev FILES_MATCHING PATTERN "*.h" PATTERN "qt" EXCLUDE)

set(korvex_libraries korvex korvex_static korvex_host)
if(TARGET korvex_shared)
  list(APPEND korvex_libraries korvex_shared)
endif()
install(TARGETS ${korvex_libraries} EXPORT KorvexTargets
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
set(korvex_pkgconfig korvex korvex-c)
if(TARGET korvex_shared)
  list(APPEND korvex_pkgconfig korvex++)
endif()
foreach(pc IN LISTS korvex_pkgconfig)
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
  korvex_install_headers("${KORVEX_PUBLIC_QT_HEADERS}" qt)
  install(DIRECTORY ${KORVEX_GENERATED_INCLUDE_DIR}/korvex/qt/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/korvex/qt COMPONENT qt FILES_MATCHING PATTERN "*.h")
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
