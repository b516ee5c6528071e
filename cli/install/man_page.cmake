# Makes the manual page of the command with help2man: its own --help and
# --version, and a COMMANDS section with the help of each command.
#   cmake -DCOMMAND=path/to/tlumacz -DHELP2MAN=help2man -DOUTPUT=tlumacz.1 -P man_page.cmake

execute_process(COMMAND ${COMMAND} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${COMMAND} --help failed")
endif()
# The commands are the lines of the "Subcommands:" block of the help.
string(REGEX REPLACE ".*\nSubcommands:\n" "" block "${help}")
string(REGEX REPLACE "\n\n.*" "" block "${block}")
string(REGEX MATCHALL "(^|\n)  [a-z][a-z-]*" names "${block}")

# Text as roff shows it, line for line: backslashes escaped, hyphens as the
# minus signs that options are typed with, and no line taken as a request.
function(roff_lines text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(include "[NAME]\ntlumacz \\- translate printouts, check coverage and hand work to translators\n")
string(APPEND include "[COMMANDS]\n")
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  execute_process(COMMAND ${COMMAND} ${name} --help OUTPUT_VARIABLE command_help
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${COMMAND} ${name} --help failed")
  endif()
  roff_lines("${command_help}" command_help)
  string(APPEND include ".SS ${name}\n.nf\n${command_help}.fi\n")
endforeach()
string(APPEND include "[FILES]\n"
  ".TP\n\\fICORE\\fP/Tlumaczenie/Struktura.ini\nphrases met without a translation, per document\n"
  ".TP\n\\fICORE\\fP/Tlumaczenie/\\fILANGUAGE\\fP.ini\ntranslations, one section per document\n"
  ".TP\n\\fICORE\\fP/Tlumaczenie/Bazowe/\\fILANGUAGE\\fP.ini\ndefault translations (read only)\n"
  "[SEE ALSO]\n.BR msgfmt (1),\n.BR msgmerge (1)\n")

get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
set(include_file "${output_dir}/tlumacz.h2m")
file(WRITE "${include_file}" "${include}")
execute_process(COMMAND ${HELP2MAN} --no-info --no-discard-stderr --include=${include_file}
                        --output=${OUTPUT} ${COMMAND}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${COMMAND}")
endif()
