# Fails when docs/reference or docs/gallery.md no longer matches the type library: the pages
# are generated afresh into WORK and compared with the committed ones (the pictures only for
# being there, since the drawing may change them by a pixel).
#   cmake -DTYPEGEN=... -DDOCS=<source>/docs -DWORK=<dir> -P check_reference.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${TYPEGEN} --reference ${WORK}/reference --gallery ${WORK}/gallery.md
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "korvex-typegen failed (${rc})")
endif()
file(GLOB generated RELATIVE ${WORK} ${WORK}/*.md ${WORK}/reference/*.md)
file(GLOB committed RELATIVE ${DOCS} ${DOCS}/gallery.md ${DOCS}/reference/*.md)
set(stale "")
foreach(page ${generated})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${page} ${DOCS}/${page}
    RESULT_VARIABLE differs)
  if(differs)
    list(APPEND stale ${page})
  endif()
endforeach()
foreach(page ${committed})
  if(NOT page IN_LIST generated)
    list(APPEND stale ${page})
  endif()
endforeach()
file(GLOB pictures RELATIVE ${WORK} ${WORK}/reference/images/*.png)
foreach(picture ${pictures})
  if(NOT EXISTS ${DOCS}/${picture})
    list(APPEND stale ${picture})
  endif()
endforeach()
if(stale)
  list(JOIN stale ", " names)
  message(FATAL_ERROR "docs/reference or docs/gallery.md is out of date (${names}): "
    "regenerate it with `cmake --build <build> --target reference`")
endif()
