# What a distribution ships beside the install rules: the licence and changelog, man pages made
# from the programs' own --help (help2man, when installed), bash completion, the documents,
# and CPack's Debian packages, one per install component:
#   korvex          runtime  libkorvex.so.1 (and libkorvex++.so.1 when built), the korvex
#                            command, its man page and completion
#   libkorvex-dev   dev      the public headers, libkorvex.a, the CMake package, the pkg-config
#                            files
#   korvex-qt       qt       Qt host and widgets, korvex-view, korvex-edit, the Designer plugin
#   python3-korvex  python   the Python package korvex
#   korvex-doc      doc      docs/
# `cpack -G DEB` in the build folder writes them (after the build).
set(KORVEX_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
  RENAME copyright COMPONENT runtime)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
  COMPONENT doc)
install(FILES ${KORVEX_PACKAGING_DIR}/completion/korvex
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT runtime)

# Man pages: each program's --help through help2man, at build time (the programs must run on
# the build machine, so not when cross-compiling).
find_program(KORVEX_HELP2MAN help2man)
set(KORVEX_MAN_DIR ${PROJECT_BINARY_DIR}/man)
set(KORVEX_MAN_PAGES "")
if(KORVEX_HELP2MAN AND NOT CMAKE_CROSSCOMPILING)
  file(MAKE_DIRECTORY ${KORVEX_MAN_DIR})
  # target;page name;component;one-line description;subcommands
  set(pages
    "korvex_cli|korvex|runtime|instrument-style controls from the command line|ON"
    "korvex_view|korvex-view|qt|live Korvex controls and panels in a window|OFF"
    "korvex_edit|korvex-edit|qt|build, wire and run Korvex panels|OFF")
  foreach(page IN LISTS pages)
    string(REPLACE "|" ";" page "${page}")
    list(GET page 0 target)
    list(GET page 1 name)
    list(GET page 2 component)
    list(GET page 3 summary)
    list(GET page 4 subcommands)
    if(NOT TARGET ${target})
      continue()
    endif()
    set(include ${KORVEX_PACKAGING_DIR}/man/${name}.h2m)
    add_custom_command(OUTPUT ${KORVEX_MAN_DIR}/${name}.1
      COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${KORVEX_HELP2MAN} -DPROGRAM=$<TARGET_FILE:${target}>
              -DNAME=${summary} -DVERSION=${PROJECT_VERSION} -DINCLUDE=${include}
              -DOUTPUT=${KORVEX_MAN_DIR}/${name}.1 -DSUBCOMMANDS=${subcommands}
              -P ${KORVEX_PACKAGING_DIR}/man/render_man_page.cmake
      DEPENDS ${target} ${include} ${KORVEX_PACKAGING_DIR}/man/render_man_page.cmake
      COMMENT "Writing the man page ${name}.1" VERBATIM)
    list(APPEND KORVEX_MAN_PAGES ${KORVEX_MAN_DIR}/${name}.1)
    install(FILES ${KORVEX_MAN_DIR}/${name}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
      COMPONENT ${component})
  endforeach()
  add_custom_target(korvex_man_pages ALL DEPENDS ${KORVEX_MAN_PAGES})
else()
  message(STATUS "help2man not found: no man pages (Debian help2man)")
endif()

# CPack: Debian packages by component.
set(CPACK_PACKAGE_NAME korvex)
set(CPACK_PACKAGE_VENDOR "The Korvex developers")
# Who answers for the packages and where the project lives: a distribution sets its own
# (Debian's Maintainer field is "Name <address>"). The project has no address or web site of its
# own to give, so by default the Maintainer is the project's name and there is no Homepage field.
set(KORVEX_PACKAGE_CONTACT "The Korvex developers" CACHE STRING
  "Maintainer of the packages, \"Name <address>\" (Debian Maintainer field)")
set(KORVEX_PACKAGE_HOMEPAGE "" CACHE STRING "The project's web site (Debian Homepage field)")
# Earlier builds kept placeholders in these cache entries, which CPack would still read.
if(CPACK_PACKAGE_CONTACT STREQUAL "The Korvex developers <korvex@localhost>")
  unset(CPACK_PACKAGE_CONTACT CACHE)
endif()
if(CPACK_DEBIAN_PACKAGE_HOMEPAGE STREQUAL "https://korvex.invalid")
  unset(CPACK_DEBIAN_PACKAGE_HOMEPAGE CACHE)
endif()
set(CPACK_PACKAGE_CONTACT "${KORVEX_PACKAGE_CONTACT}")
if(KORVEX_PACKAGE_HOMEPAGE)
  set(CPACK_PACKAGE_HOMEPAGE_URL "${KORVEX_PACKAGE_HOMEPAGE}")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KORVEX_PACKAGE_HOMEPAGE}")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_COMPONENTS_ALL runtime dev doc)
if(TARGET korvex_qt_widgets)
  list(APPEND CPACK_COMPONENTS_ALL qt)
endif()
if(TARGET korvex_python)
  list(APPEND CPACK_COMPONENTS_ALL python)
endif()

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(korvex_exact "(= ${PROJECT_VERSION})")
set(korvex_license "\n .\n Copyright (c) 2026 The Korvex developers. MIT licence.")

if(TARGET korvex_shared)
  set(korvex_shared_runtime "\n .\n libkorvex++.so.1 holds the C++ API as a shared library.")
  set(korvex_shared_dev " The library\n libkorvex++.so is Korvex::korvex_shared and korvex++.pc.")
else()
  set(korvex_shared_runtime "")
  set(korvex_shared_dev "")
endif()

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME korvex)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION science)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "${PROJECT_DESCRIPTION}
 Lamps, switches, meters, gauges, knobs, graphs, scopes and strip charts, signal
 processing blocks and analysis functions. This package holds the shared library
 with the C entry points and the korvex command (render controls, run, check and
 serve panel documents).${korvex_shared_runtime}${korvex_license}")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libkorvex-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "korvex ${korvex_exact}, libfreetype-dev, libfontconfig-dev, libpng-dev, libmuparser-dev, libhdf5-dev, libmosquitto-dev, libmodbus-dev, pkg-config")
set(CPACK_COMPONENT_DEV_DESCRIPTION "${PROJECT_DESCRIPTION} (development files)
 The public C++ headers, the static archive with the whole C++ API, the CMake
 package Korvex (find_package(Korvex)) and the pkg-config files korvex and
 korvex-c.${korvex_shared_dev}${korvex_license}")

set(CPACK_DEBIAN_QT_PACKAGE_NAME korvex-qt)
set(CPACK_DEBIAN_QT_PACKAGE_SECTION science)
set(CPACK_DEBIAN_QT_PACKAGE_DEPENDS "korvex ${korvex_exact}")
set(CPACK_DEBIAN_QT_PACKAGE_SUGGESTS "libkorvex-dev ${korvex_exact}, qt6-base-dev, qt6-tools-dev-tools")
set(CPACK_COMPONENT_QT_DESCRIPTION "${PROJECT_DESCRIPTION} (Qt 6)
 Qt 6 widgets (korvex::qt::ControlWidget, korvex::qt::Knob, ...) for
 find_package(Korvex COMPONENTS qt), the Qt Designer plugin, the viewer
 korvex-view and the panel editor korvex-edit.${korvex_license}")

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-korvex)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
if(TARGET korvex_python)
  # The compiled module is built for one interpreter version: that version and no other.
  execute_process(COMMAND ${KORVEX_PYTHON_EXECUTABLE} -c
      "import sys; print('%d;%d' % sys.version_info[:2])"
    OUTPUT_VARIABLE korvex_python_version OUTPUT_STRIP_TRAILING_WHITESPACE)
  list(GET korvex_python_version 0 korvex_python_major)
  list(GET korvex_python_version 1 korvex_python_minor)
  math(EXPR korvex_python_next "${korvex_python_minor} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3 (>= ${korvex_python_major}.${korvex_python_minor}), python3 (<< ${korvex_python_major}.${korvex_python_next}), python3-numpy")
endif()
set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "korvex ${korvex_exact}")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-pyqt6")
set(CPACK_COMPONENT_PYTHON_DESCRIPTION "${PROJECT_DESCRIPTION} (Python 3)
 The Python package korvex: controls with their events, numpy arrays, property
 pages, panel documents, the settings store, a panel server and a PyQt6
 widget (korvex.qt).${korvex_license}")

set(CPACK_DEBIAN_DOC_PACKAGE_NAME korvex-doc)
set(CPACK_DEBIAN_DOC_PACKAGE_SECTION doc)
set(CPACK_DEBIAN_DOC_PACKAGE_ARCHITECTURE all)
set(CPACK_COMPONENT_DOC_DESCRIPTION "${PROJECT_DESCRIPTION} (documentation)
 Building, the command line, panel documents, the C, C++, Python and Qt
 interfaces, the reference pages and the gallery.${korvex_license}")

include(CPack)
