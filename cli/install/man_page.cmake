# Makes the manual page of the command with help2man: its own --help and
# --version, a COMMANDS section with the help of each command, and the
# sections that help does not hold (exit status, environment, files,
# examples).
#   cmake -DCOMMAND=path/to/tlumacz -DHELP2MAN=help2man -DOUTPUT=tlumacz.1 -P man_page.cmake

# The page is made from the English help, whatever the builder's locale.
set(ENV{LC_ALL} C)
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
string(APPEND include "[EXIT STATUS]\n"
  ".TP\n0\nsuccess\n"
  ".TP\n1\nthe library reported a failure, or the work could not be done: no language file, a "
  "document or phrase that is not there, a file that cannot be read, a bad PO file, a "
  "\\-\\-charset that the store's files do not have, an empty store for a query\n"
  ".TP\n2\nthe command line is wrong: an unknown command or option, a missing argument, a "
  "TLUMACZ_DIR or \\-\\-dir that does not exist for a query, languages delete without "
  "\\-\\-yes away from a terminal\n"
  ".TP\n3\nprint printed the document, but its missing phrases could not be recorded\n"
  "[ENVIRONMENT]\n"
  ".TP\nTLUMACZ_DIR\nthe core directory (KatalogOsnowy) when \\-\\-dir is not given\n"
  ".TP\nXDG_DATA_HOME, HOME\nthe core directory otherwise: $XDG_DATA_HOME/tlumacz, else "
  "~/.local/share/tlumacz\n"
  ".TP\nXDG_STATE_HOME\nwhere the state file is kept\n"
  ".TP\nXDG_CACHE_HOME\nwhere the index cache is kept\n"
  ".TP\nLANG, LC_ALL, LC_MESSAGES\nthe language of the command's messages: Polish for a Polish "
  "locale, English otherwise\n"
  ".TP\nDISPLAY\nthe X display of the window commands\n"
  "[FILES]\n"
  ".TP\n\\fICORE\\fP/Tlumaczenie/Struktura.ini\nphrases met without a translation, per document\n"
  ".TP\n\\fICORE\\fP/Tlumaczenie/\\fILANGUAGE\\fP.ini\ntranslations, one section per document\n"
  ".TP\n\\fICORE\\fP/Tlumaczenie/Bazowe/\\fILANGUAGE\\fP.ini\ndefault translations (read only)\n"
  ".TP\n\\fICORE\\fP/Tlumaczenie/tlumacz.lock\nthe store lock, held while a store file is saved\n"
  ".TP\n$XDG_STATE_HOME/tlumacz/state.ini\nthe state file (else ~/.local/state/tlumacz/state.ini): "
  "the last printout language chosen, notices not to be shown again\n"
  ".TP\n$XDG_CACHE_HOME/tlumacz\nthe index cache (else ~/.cache/tlumacz): indexes of large "
  "store files, which later runs read instead of loading the files\n"
  "[EXAMPLES]\n"
  "The translator's loop: print a document, see what is missing, hand it over as a PO file, "
  "check it and take it back.\n"
  ".PP\n.nf\n"
  "tlumacz print \\-\\-language angielski \\-\\-document Faktura faktura.txt\n"
  "tlumacz status \\-\\-language angielski\n"
  "tlumacz export \\-\\-language angielski \\-\\-suggest \\-o angielski.po\n"
  "msgfmt \\-\\-check \\-o /dev/null angielski.po\n"
  "tlumacz import \\-\\-language angielski \\-\\-dry\\-run angielski.po\n"
  "tlumacz import \\-\\-language angielski angielski.po\n"
  ".fi\n.PP\nOne translation at a time, or in the editor window:\n.PP\n.nf\n"
  "tlumacz set \\-\\-language angielski \\-\\-document Faktura \"Uwagi\" \"Notes\"\n"
  "tlumacz editor \\-\\-language angielski \\-\\-document Faktura\n"
  ".fi\n.PP\nWhat the store already knows, for the phrases still missing:\n.PP\n.nf\n"
  "tlumacz suggest \\-\\-language angielski\n"
  "tlumacz suggest \\-\\-language angielski \\-\\-apply \\-\\-dry\\-run\n"
  ".fi\n.PP\nA printout recorded under a mistyped document, undone:\n.PP\n.nf\n"
  "tlumacz forget \\-\\-document faktura\n"
  ".fi\n"
  "[WINDOW SCRIPTS]\n")
file(READ "${CMAKE_CURRENT_LIST_DIR}/window_scripts.txt" window_scripts)
roff_lines("${window_scripts}" window_scripts)
string(APPEND include ".nf\n${window_scripts}.fi\n"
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
