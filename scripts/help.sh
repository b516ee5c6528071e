# Sourced by the scripts in this folder: with -h or --help among the
# arguments, prints the script's opening comment (its usage) on standard
# output and exits 0 before the script does anything.
for help_arg in "$@"; do
  if [[ "$help_arg" == "-h" || "$help_arg" == "--help" ]]; then
    sed -n '2,/^[^#]/{/^#/{s/^# \{0,1\}//;p}}' "$0"
    exit 0
  fi
done
unset help_arg
