# The public API: the headers a program outside this tree includes (the C++ entry header and its
# typed wrappers, the late-bound core, panels, property pages, the C interface and the Qt
# widgets), and every header they include in turn. Only these are installed, and only what they
# declare is exported by libkorvex++.so (cmake/KorvexSharedCxx.cmake); every other header is
# internal and may change without notice.
#
# Sets
#   KORVEX_PUBLIC_HEADERS     the library's and the entry headers, as "include path|file"
#                             ("core/gfx/bitmap.h|/src/core/gfx/bitmap.h"; include/ holds
#                             "korvex/object.h"), installed under include/korvex/ (src/) or
#                             include/ (include/)
#   KORVEX_PUBLIC_QT_HEADERS  the Qt host's ("qt/control_widget.h|/hosts/qt/control_widget.h"),
#                             installed under include/korvex/
# The headers generated at build time (korvex/version.h, korvex/wrappers.h, korvex/qt/widgets.h)
# are public as well; what they include is among the roots.

set(KORVEX_PUBLIC_HEADER_ROOTS
  # C++: <korvex/korvex.h> (handles and generated typed wrappers); the late-bound core.
  korvex/korvex.h
  korvex/object.h
  core/control/control_base.h
  core/control/offscreen_render.h
  core/control/property_path.h
  core/gfx/png.h
  core/host/headless_container.h
  core/registry/class_table.h
  # Panel documents and property pages from C++.
  panel/panel.h
  pages/control_pages.h
  pages/headless_frames.h
  pages/page_renderer.h
  # C: the analysis functions and the objects of libkorvex.so.
  analysis/korvex_analysis.h
  core/registry/korvex_com.h
  core/registry/korvex_server.h
  # Qt: ControlWidget and the base of the generated typed widgets.
  qt/control_widget.h
  qt/hosted_control.h
  qt/palette_scheme.h
  qt/property_dialog.h
  qt/qt_container.h
  qt/variant_conversion.h
  qt/widgets/typed_control.h
  qt/widgets/widget_catalogue.h)

# Follows every #include "..." and #include <...> that names a header of this tree, first beside
# the including file, then in the include roots; headers found nowhere there are the system's.
function(korvex_find_public_headers)
  set(roots ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/hosts)
  set(pending "")
  foreach(name IN LISTS KORVEX_PUBLIC_HEADER_ROOTS)
    list(APPEND pending "${name}|")
  endforeach()
  set(found "")
  set(files "")
  while(pending)
    list(POP_FRONT pending entry)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 name)
    list(LENGTH entry parts)
    set(candidates "")
    if(parts GREATER 1)
      list(GET entry 1 beside)
      if(beside)
        list(APPEND candidates "${beside}")
      endif()
    endif()
    list(APPEND candidates ${roots})
    set(file "")
    foreach(dir IN LISTS candidates)
      if(EXISTS "${dir}/${name}" AND NOT IS_DIRECTORY "${dir}/${name}")
        get_filename_component(file "${dir}/${name}" ABSOLUTE)
        break()
      endif()
    endforeach()
    if(NOT file OR file IN_LIST files)
      continue()
    endif()
    list(APPEND files "${file}")
    foreach(root IN LISTS roots)
      string(FIND "${file}" "${root}/" at)
      if(at EQUAL 0)
        file(RELATIVE_PATH path "${root}" "${file}")
        list(APPEND found "${path}|${file}")
        break()
      endif()
    endforeach()
    get_filename_component(dir "${file}" DIRECTORY)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        list(APPEND pending "${CMAKE_MATCH_1}|${dir}")
      elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
        list(APPEND pending "${CMAKE_MATCH_1}|")
      endif()
    endforeach()
  endwhile()
  # A change to a public header's includes changes the set: configure again then.
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})

  set(library "")
  set(qt "")
  foreach(entry IN LISTS found)
    if(entry MATCHES "\\|${PROJECT_SOURCE_DIR}/hosts/")
      list(APPEND qt "${entry}")
    else()
      list(APPEND library "${entry}")
    endif()
  endforeach()
  list(SORT library)
  list(SORT qt)
  set(KORVEX_PUBLIC_HEADERS "${library}" PARENT_SCOPE)
  set(KORVEX_PUBLIC_QT_HEADERS "${qt}" PARENT_SCOPE)
endfunction()

korvex_find_public_headers()
