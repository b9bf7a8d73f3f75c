#!/usr/bin/env bash
# The man page names every option of every command, as veldran's own
# tables list them (veldran --complete), with the values a choice takes; and
# the bash completion, which asks veldran for its words, offers them.
#   docs_name_every_option.sh VELDRAN MAN_PAGE COMPLETION
set -euo pipefail
veldran=$1 man=$2 completion=$3
# The man page writes each dash as \-.
man_text=$(sed 's/\\-/-/g' "$man")
missing=0
count=0
for command in $("$veldran" --complete | grep -v -- '^-'); do
  [ "$command" = help ] && continue
  grep -qE -- "^\.B veldran $command" "$man" || { echo "the man page lacks the command $command"; missing=1; }
  for option in $("$veldran" --complete "$command"); do
    count=$((count + 1))
    grep -qF -- "$option" <<<"$man_text" || { echo "the man page lacks $option ($command)"; missing=1; }
    if choices=$("$veldran" --complete "$command" "$option") && [ -n "$choices" ]; then
      # Words by name; a run of numbers as "LOW to HIGH".
      numbers=$(grep -E '^[0-9]+$' <<<"$choices" || true)
      for choice in $(grep -vE '^[0-9]+$' <<<"$choices"); do
        grep -qwF -- "$choice" <<<"$man_text" || { echo "the man page lacks $option $choice"; missing=1; }
      done
      if [ -n "$numbers" ]; then
        range="$(head -1 <<<"$numbers") to $(tail -1 <<<"$numbers")"
        grep -qF -- "$range" <<<"$man_text" || { echo "the man page lacks $option's $range"; missing=1; }
      fi
    fi
  done
done

# What the completion offers after each line typed so far.
# shellcheck source=/dev/null
source "$completion"
offers() {
  COMP_WORDS=("$veldran" "$@")
  COMP_CWORD=$(($# ))
  COMPREPLY=()
  _veldran
  echo "${COMPREPLY[*]}"
}
expect() {
  local want=$1
  shift
  local got
  got=$(offers "$@")
  [ "$got" = "$want" ] || { echo "completing '$*' offers '$got', not '$want'"; missing=1; }
}
expect "preview" pre
expect "--force --fit --folder" make in.png --f
expect "1 2 3 4 native" preview x --scale ""
expect "linux linux-arm64 windows dos html" make x --target ""
expect "" make x --delay ""
expect "extract" help ex
cd "$(mktemp -d)"
touch picture.png
expect "picture.png" make x -o pic
expect "picture.png" info pic
rm picture.png

[ "$missing" -eq 0 ] && echo "$count options, each in the man page; the completion offers them"
exit "$missing"
