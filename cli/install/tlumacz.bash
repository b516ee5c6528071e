# Bash completion of the tlumacz command: its commands, their options, the
# languages of the store after --language, files and directories where a
# command takes them.

# The word with a leading ~ as the shell would expand it.
_tlumacz_expand() {
  local word=$1
  [[ $word == "~" || $word == "~/"* ]] && word=$HOME${word:1}
  printf '%s' "$word"
}

# The store options of the command line so far, for the command to run with.
_tlumacz_store=()
_tlumacz_store_options() {
  local i
  _tlumacz_store=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      --dir | --charset) _tlumacz_store+=("${COMP_WORDS[i]}" "$(_tlumacz_expand "${COMP_WORDS[i + 1]}")") ;;
    esac
  done
}

# The languages of the store that the command line so far names, one a line.
_tlumacz_languages() {
  _tlumacz_store_options
  "${COMP_WORDS[0]}" "${_tlumacz_store[@]}" languages 2>/dev/null | cut -f1
}

# The documents of the store (of the language given, if one is), one a line.
_tlumacz_documents() {
  local language=() i
  _tlumacz_store_options
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      -l | --language) language=(--language "${COMP_WORDS[i + 1]}") ;;
    esac
  done
  "${COMP_WORDS[0]}" "${_tlumacz_store[@]}" status --json "${language[@]}" 2>/dev/null |
    sed -n 's/^ *"document": "\(.*\)",$/\1/p' | sort -u
}

# The window commands that "tlumacz ui" runs, one a line (from the English
# help, whatever the user's locale).
_tlumacz_window_commands() {
  LC_ALL=C "${COMP_WORDS[0]}" ui --help 2>/dev/null |
    sed -n '/^Window commands:/,$ s/^  \([a-z0-9-]*\):.*/\1/p'
}

_tlumacz() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local command="" action="" i
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      --dir | --charset) ((i++)) ;;
      -*) ;;
      *)
        if [[ -z $command ]]; then
          command=${COMP_WORDS[i]}
        elif [[ ($command == languages || $command == ui || $command == help) && -z $action ]]; then
          action=${COMP_WORDS[i]}
        fi
        ;;
    esac
  done

  local IFS=$'\n'
  case $prev in
    --dir) COMPREPLY=($(compgen -d -- "$(_tlumacz_expand "$cur")")); return ;;
    --charset) COMPREPLY=($(compgen -W $'cp852\nutf-8' -- "$cur")); return ;;
    -l | --language) COMPREPLY=($(compgen -W "$(_tlumacz_languages)" -- "$cur")); return ;;
    -d | --document) COMPREPLY=($(compgen -W "$(_tlumacz_documents)" -- "$cur")); return ;;
    -o | --output | --script) COMPREPLY=($(compgen -f -- "$(_tlumacz_expand "$cur")")); return ;;
  esac

  local options="" words="" files=""
  case $command in
    "")
      options=$'--dir\n--charset\n--headless\n--help\n--version'
      words=$'print\ntranslate\nlanguages\nphrases\nset\nunset\nforget\nstatus\nsuggest\ncheck\nexport\nimport\neditor\nchoose-language\nui\nnotices\nhelp'
      ;;
    help) [[ -z $action ]] && words=$'print\ntranslate\nlanguages\nphrases\nset\nunset\nforget\nstatus\nsuggest\ncheck\nexport\nimport\neditor\nchoose-language\nui\nnotices' ;;
    print) options=$'--language\n--ask-language\n--document\n--help'; files=1 ;;
    choose-language) options=$'--help' ;;
    notices) options=$'--show-again\n--help' ;;
    editor) options=$'--language\n--document\n--help' ;;
    translate) options=$'--language\n--document\n--record\n--no-translate\n--json\n--help' ;;
    languages)
      options=$'--json\n--help'
      case $action in
        "") words=$'list\nadd\ndelete' ;;
        add) options=$'--new\n--help' ;;
        delete) options=$'--yes\n--help'; words=$(_tlumacz_languages) ;;
      esac
      ;;
    phrases) options=$'--language\n--document\n--json\n--help' ;;
    set) options=$'--language\n--document\n--new\n--help' ;;
    unset) options=$'--language\n--document\n--help' ;;
    forget) options=$'--document\n--help' ;;
    status) options=$'--language\n--document\n--json\n--help' ;;
    suggest) options=$'--language\n--document\n--json\n--min-similarity\n--apply\n--dry-run\n--take-most-used\n--strict\n--help' ;;
    check) options=$'--language\n--document\n--json\n--equal-to-phrase\n--help' ;;
    export) options=$'--language\n--document\n--output\n--suggest\n--help' ;;
    import) options=$'--language\n--use-fuzzy\n--dry-run\n--force\n--strict\n--help'; files=1 ;;
    ui)
      # What follows the window command is its own.
      [[ -n $action ]] && return
      options=$'--script\n--changes\n--help'
      words=$(_tlumacz_window_commands)
      ;;
  esac

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  elif [[ -n $files ]]; then
    COMPREPLY=($(compgen -f -- "$(_tlumacz_expand "$cur")"))
  else
    COMPREPLY=($(compgen -W "$words" -- "$cur"))
  fi
}

complete -F _tlumacz tlumacz
