#!/bin/bash
# Runs two builds of the lexora tool side by side and compares everything
# they give: standard output, standard error, exit status and the bytes of
# every file written. For a change that is to leave the tool's behaviour as
# it was (a restructuring), run the tool built before it against the tool
# built after it:
#   scripts/compare-tools.sh OLD-LEXORA NEW-LEXORA [DICTIONARY]
# DICTIONARY defaults to the dmlex.dic next to NEW-LEXORA. Covered: every
# word list of bench/words/ through lookup (readable and --json, flags 0,
# 1 and 2), suggest and the short form; whole-dictionary browse walks both
# ways; dump, check and info of the dictionary and a rebuild of the dump;
# dictionaries that cannot be opened (a missing file, a folder, a device,
# a text file, a cut file) through every subcommand that opens one; DICT
# commands (DEFINE and every MATCH strategy) to lexora serve. Exit
# status 0 when all agree, 1 with the differences shown otherwise.
set -uo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: $0 OLD-LEXORA NEW-LEXORA [DICTIONARY]" >&2; exit 2; }
old=$(realpath "$1") new=$(realpath "$2")
dict=$(realpath "${3:-$(dirname "$new")/dmlex.dic}")
words=bench/words
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=0 differ=0

# same NAME [--in FILE] -- ARGS...: runs both tools with ARGS (the word
# OUT in ARGS stands for an output file of each run's own) and compares.
same() {
  local name=$1 input=/dev/null
  shift
  if [ "$1" = --in ]; then input=$(realpath "$2"); shift 2; fi
  [ "$1" = -- ] && shift
  local side tool
  for side in old new; do
    tool=$old
    [ $side = new ] && tool=$new
    mkdir -p "$work/$side"
    rm -f "$work/$side/out.file"
    local args=() a
    for a in "$@"; do
      if [ "$a" = OUT ]; then args+=("$work/$side/out.file"); else args+=("$a"); fi
    done
    (cd "$work/$side" && "$tool" "${args[@]}" <"$input" >stdout 2>stderr
     echo $? >status)
    # A message naming its own output file names the same file on both sides.
    sed -i "s|$work/$side/|WORK/|g" "$work/$side/stdout" "$work/$side/stderr"
  done
  runs=$((runs + 1))
  local f bad=0
  for f in stdout stderr status out.file; do
    if [ -e "$work/old/$f" ] || [ -e "$work/new/$f" ]; then
      if ! cmp -s "$work/old/$f" "$work/new/$f"; then
        [ $bad = 0 ] && echo "--- $name: differs"
        bad=1
        echo "    $f:"
        diff <(head -c 200000 "$work/old/$f" 2>/dev/null) \
             <(head -c 200000 "$work/new/$f" 2>/dev/null) | head -8 | sed 's/^/      /'
      fi
    fi
  done
  differ=$((differ + bad))
}

# Look-ups over every word list, in each form.
for list in "$words"/*.txt; do
  base=$(basename "$list" .txt)
  for flag in 0 1 2; do
    same "lookup --flag $flag $base" --in "$list" -- lookup -d "$dict" --flag $flag
    same "lookup --json --flag $flag $base" --in "$list" -- lookup -d "$dict" --json --flag $flag
  done
  # Words as arguments, a few hundred at a time, and the default dictionary.
  mapfile -t ws < <(head -n 300 "$list")
  same "lookup args $base" -- lookup -d "$dict" -- "${ws[@]}"
  same "short form $base" -- -d "$dict" -- "${ws[@]}"
  same "suggest $base" -- suggest -d "$dict" --count 7 -- "${ws[@]}"
  same "suggest default count $base" -- suggest -d "$dict" -- "${ws[@]:0:100}"
done
same "lookup default dictionary" --in "$words/batch.txt" -- lookup --json
same "lookup empty and odd words" -- lookup -d "$dict" --json -- "" " " "run " \
  $'caf\xc3\xa9' $'\xff\xfe' "a$(printf 'b%.0s' {1..600})" Running RUNNING wolves

# Whole-dictionary walks, forwards from the start and backwards from the
# end, and from the middle.
same "browse forwards" -- browse -d "$dict" --count 100000000 ""
same "browse forwards from a" -- browse -d "$dict" --count 100000000 a
last=$("$new" browse -d "$dict" --count 100000000 "" | tail -n 1)
same "browse backwards from the last" -- browse -d "$dict" --reverse --count 100000000 "$last"
same "browse past the last" -- browse -d "$dict" --reverse --count 10 zzzzzz
same "browse middle" -- browse -d "$dict" --count 5000 mother
same "browse middle backwards" -- browse -d "$dict" --reverse --count 5000 mother
same "browse none" -- browse -d "$dict" $'\x7f\x7f'
same "browse default" -- browse running

# The file subcommands.
same "info" -- info "$dict"
same "check" -- check "$dict"
same "dump" -- dump "$dict" -o OUT
same "dump to standard output" -- dump "$dict"
"$new" dump "$dict" -o "$work/source.txt"
same "build the dump" -- build "$work/source.txt" -o OUT

# Dictionaries that cannot be opened.
mkdir -p "$work/folder.dic"
printf 'user:x:1000:1000::/home/u:/bin/sh\n%.0s' {1..40} >"$work/text.dic"
head -c 3000 "$dict" >"$work/cut.dic"
head -c 100 "$dict" >"$work/tiny.dic"
for bad in "$work/missing.dic" "$work/folder.dic" /dev/null "$work/text.dic" \
           "$work/cut.dic" "$work/tiny.dic" "$work/text.dic/x.dic"; do
  for cmd in lookup browse suggest; do
    same "$cmd $bad" -- $cmd -d "$bad" run
  done
  same "info $bad" -- info "$bad"
  same "check $bad" -- check "$bad"
  same "dump $bad" -- dump "$bad"
done

# lexora serve: the same commands to a server of each build.
# serve_session TOOL OUT: starts TOOL's server on a free port, sends the
# commands, and keeps the answers but for the greeting (which names the
# process).
serve_session() {
  local tool=$1 out=$2 port pid
  "$tool" serve -d "$dict" --listen 127.0.0.1:0 >"$work/serve.out" 2>/dev/null &
  pid=$!
  for _ in $(seq 100); do
    port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/serve.out")
    [ -n "$port" ] && break
    sleep 0.1
  done
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  cat "$work/commands" >&3
  timeout 60 cat <&3 | grep -v '^220 ' >"$out"
  exec 3<&-
  kill "$pid"
  wait "$pid" 2>/dev/null
}
: >"$work/commands"
for list in stored inflected case miss absent; do
  head -n 150 "$words/$list.txt" | while IFS= read -r w; do
    printf 'DEFINE * "%s"\r\nMATCH * lev "%s"\r\nMATCH * prefix "%s"\r\n' \
      "$w" "$w" "$w"
    printf 'MATCH * exact "%s"\r\nMATCH * lemma "%s"\r\n' "$w" "$w"
  done >>"$work/commands"
done
printf 'SHOW DB\r\nSHOW INFO dmlex\r\nSHOW STRAT\r\nQUIT\r\n' >>"$work/commands"
serve_session "$old" "$work/serve.old"
serve_session "$new" "$work/serve.new"
runs=$((runs + 1))
if ! cmp -s "$work/serve.old" "$work/serve.new" || [ ! -s "$work/serve.new" ]; then
  echo "--- serve: differs"
  diff "$work/serve.old" "$work/serve.new" | head -8 | sed 's/^/      /'
  differ=$((differ + 1))
fi
echo "serve: $(grep -c '^250 ok' "$work/serve.new") commands answered, $(wc -l <"$work/serve.new") lines compared"

echo "compare-tools: $runs runs, $differ differing"
[ $differ = 0 ]
