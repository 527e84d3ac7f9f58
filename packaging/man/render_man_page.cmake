# Writes a man page from a program's own --help with help2man (cmake -P).
#   -DHELP2MAN=path -DPROGRAM=path/to/program -DNAME="one line" -DVERSION=x.y.z
#   -DINCLUDE=page.h2m -DOUTPUT=program.1 [-DSUBCOMMANDS=ON] [-DWORK=dir]
# With SUBCOMMANDS, every subcommand listed under "Subcommands:" adds its own --help to a
# COMMANDS section. The program runs by its bare name (from PATH), so the usage lines name it
# as a user types it.
cmake_minimum_required(VERSION 3.24)
foreach(required HELP2MAN PROGRAM NAME VERSION INCLUDE OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "render_man_page.cmake: ${required} is not set")
  endif()
endforeach()
get_filename_component(program_dir "${PROGRAM}" DIRECTORY)
get_filename_component(program_name "${PROGRAM}" NAME)
if(NOT WORK)
  get_filename_component(WORK "${OUTPUT}" DIRECTORY)
endif()
# Headless: the Qt programs make their application before they parse; no sanitizer's leak
# report at exit.
set(run_env "PATH=${program_dir}:$ENV{PATH}" "QT_QPA_PLATFORM=offscreen"
  "ASAN_OPTIONS=detect_leaks=0" "KORVEX_SETTINGS=${WORK}/${program_name}-settings.json")

# Roff text shown as it is: backslashes escaped, a leading period or quote kept literal.
function(_korvex_roff_literal text result)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

set(include_file "${INCLUDE}")
if(SUBCOMMANDS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${run_env} ${program_name} --help
    OUTPUT_VARIABLE overview RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program_name} --help failed (${status})")
  endif()
  string(REGEX REPLACE ".*\nSubcommands:\n" "" listing "${overview}")
  string(REGEX MATCHALL "(^|\n)  [a-z][a-z0-9-]*" names "${listing}")
  file(READ "${INCLUDE}" text)
  string(APPEND text "\n[COMMANDS]\n")
  foreach(name IN LISTS names)
    string(STRIP "${name}" name)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${run_env} ${program_name} ${name} --help
      OUTPUT_VARIABLE help RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${program_name} ${name} --help failed (${status})")
    endif()
    string(STRIP "${help}" help)
    _korvex_roff_literal("${help}" help)
    string(APPEND text ".SS \"${program_name} ${name}\"\n.nf\n${help}\n.fi\n")
  endforeach()
  set(include_file "${WORK}/${program_name}.h2m")
  file(WRITE "${include_file}" "${text}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env ${run_env}
    ${HELP2MAN} --no-info --name=${NAME} --version-string=${VERSION}
    --include=${include_file} --output=${OUTPUT}.tmp ${program_name}
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}.tmp")
  message(FATAL_ERROR "help2man ${program_name} failed (${status}): ${errors}")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
