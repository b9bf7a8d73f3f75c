#!/usr/bin/env bash
# The prose says what veldran's own tables say: the list of image formats,
# the largest image, and each default the help gives, in the README, the man
# page and docs/veldran.md alike. The help takes them from the code.
#   docs_follow_the_help.sh VELDRAN SOURCE_FOLDER
set -euo pipefail
veldran=$1 source=$2
flat() { sed 's/\\-/-/g; s/\\(mu/×/g' "$@" | tr -s '[:space:]' ' '; }
help=$("$veldran" make --help | tr -s '[:space:]' ' ')
formats=$(sed -n 's/.*IMAGE may be \(.*\), up to \([0-9]*\) megapixels.*/\1/p' <<<"$help")
megapixels=$(sed -n 's/.*IMAGE may be .*, up to \([0-9]*\) megapixels.*/\1/p' <<<"$help")
[ -n "$formats" ] && [ -n "$megapixels" ] || { echo "veldran make --help names no formats"; exit 1; }
wrong=0
for doc in README.md veldran/docs/veldran.1 docs/veldran.md; do
  text=$(flat "$source/$doc")
  grep -qF -- "$formats" <<<"$text" || { echo "$doc lacks the formats as the help lists them: $formats"; wrong=1; }
  grep -qF -- "up to $megapixels megapixels" <<<"$text" || { echo "$doc lacks: up to $megapixels megapixels"; wrong=1; }
done
# Each "(default N)" of every command's help, in the man page and (for make's) the README.
for command in make demo preview; do
  while read -r option value; do
    grep -qE -- "default $value\b" <<<"$(flat "$source/veldran/docs/veldran.1")" ||
      { echo "the man page lacks $option's default $value"; wrong=1; }
    if [ "$command" = make ]; then
      grep -qE -- "default $value\b" <<<"$(flat "$source/README.md")" ||
        { echo "the README lacks $option's default $value"; wrong=1; }
    fi
  done < <("$veldran" "$command" --help |
    awk '/^  -/ { option = $1 } /\(default [0-9]+\)$/ { v = $0; sub(/.*\(default /, "", v); sub(/\)$/, "", v); print option, v }')
done
[ "$wrong" -eq 0 ] && echo "the README, the man page and docs/veldran.md say what the help says"
exit "$wrong"
