#!/bin/bash
# What lexora SUBCOMMAND --help lists is what the manual page, the bash
# completion and the README say: for each subcommand, the options of its
# help are those the completion offers after "lexora SUBCOMMAND -", each
# is in the subcommand's section of the manual page and in the README;
# every subcommand has its section, and "lexora help" lists them all.
#   docs_agree_test.sh LEXORA SOURCE_FOLDER
set -euo pipefail
lexora=$1
src=$2
fail=0
complain() { echo "docs_agree_test: $*" >&2; fail=1; }

subcommands=(lookup browse suggest serve build import dump check info)
help_all=$("$lexora" help)
# The manual page as text: "\-" is "-".
man_text=$(sed 's/\\-/-/g' "$src/packaging/lexora.1")
readme=$(cat "$src/README.md")

# The options a help text lists: the first words of its option lines.
help_options() {
  sed -n '/^options:/,/^$/p' <<<"$1" |
    grep -oE '(^|[ ,])--?[a-zA-Z][a-zA-Z-]*' | tr -d ' ,' | sort -u
}

# What the completion offers after "lexora SUBCOMMAND -", but "--".
completed_options() {
  bash -c 'source "$1"; COMP_WORDS=(lexora "$2" -); COMP_CWORD=2; _lexora;
           printf "%s\n" "${COMPREPLY[@]}"' _ \
    "$src/packaging/lexora.bash-completion" "$1" | grep -vx -- '--' | sort -u
}

# The manual page's section of a subcommand: from its .SS line to the next.
man_section() {
  awk -v s=".SS lexora $1" 'index($0, s) == 1 {on = 1; print; next}
       /^\.S[SH] / {on = 0} on' <<<"$man_text"
}

for sub in "${subcommands[@]}"; do
  grep -qE "^  $sub " <<<"$help_all" || complain "lexora help does not list $sub"
  help=$("$lexora" help "$sub")
  options=$(help_options "$help")
  [ -n "$options" ] || complain "lexora help $sub lists no options"
  completed=$(completed_options "$sub")
  [ "$options" = "$completed" ] ||
    complain "$sub: the help lists $(echo $options), the completion offers $(echo $completed)"
  section=$(man_section "$sub")
  [ -n "$section" ] || { complain "the manual page has no section for lexora $sub"; continue; }
  for o in $options; do
    [ "$o" = --help ] && continue  # said once for every subcommand
    grep -qF -- "$o" <<<"$section" || complain "$sub: the manual page's section lacks $o"
    grep -qF -- "$o" <<<"$readme" || complain "$sub: the README never names $o"
  done
  # The usage line of the help and the section's title name the same
  # options.
  usage=$(sed '/^$/q' <<<"$help" | grep -oE -- '--?[a-zA-Z][a-zA-Z-]*' | sort -u)
  title=$(head -1 <<<"$section" | grep -oE -- '--?[a-zA-Z][a-zA-Z-]*' | sort -u)
  [ "$usage" = "$title" ] ||
    complain "$sub: the usage names $(echo $usage), the manual page's title $(echo $title)"
done
# The exit statuses the README's table and the manual page give.
grep -q '^| Status |' <<<"$readme" || complain "the README has no table of exit statuses"
grep -q '^\.SH EXIT STATUS' "$src/packaging/lexora.1" || complain "the manual page has no EXIT STATUS"
exit $fail
