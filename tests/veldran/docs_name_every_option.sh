#!/usr/bin/env bash
# Every option that veldran's help (the whole and each command's) names must
# appear in the man page and in the bash completion.
#   docs_name_every_option.sh VELDRAN MAN_PAGE COMPLETION
set -euo pipefail
veldran=$1 man=$2 completion=$3
options=$(for help in "" make demo info extract preview; do
  if [ -z "$help" ]; then "$veldran" --help; else "$veldran" "$help" --help; fi
done | grep -oE -- '(^|[][ ,|])--?[a-zA-Z][a-zA-Z-]*' | sed 's/^[][ ,|]*//' | sort -u)
# The man page writes each dash as \-.
man_text=$(sed 's/\\-/-/g' "$man")
missing=0
for option in $options; do
  grep -qF -- "$option" <<<"$man_text" || { echo "the man page lacks $option"; missing=1; }
  grep -qE -- "(^|[ \"])$option([ \"]|$)" "$completion" || { echo "the completion lacks $option"; missing=1; }
done
[ "$missing" -eq 0 ] && echo "$(wc -w <<<"$options") options, each in both"
exit "$missing"
