# bash completion for veldran. The words come from veldran itself
# (veldran --complete, from its commands' own option tables), so they are
# always those of the veldran that runs.
_veldran() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} veldran=${COMP_WORDS[0]} words=""
  if [ "$COMP_CWORD" -eq 1 ]; then
    words=$("$veldran" --complete 2>/dev/null)
  elif [ "$COMP_CWORD" -eq 2 ] && [ "$prev" = help ]; then
    words=$("$veldran" --complete help 2>/dev/null)
  elif [[ $prev == -* ]] && words=$("$veldran" --complete "${COMP_WORDS[1]}" "$prev" 2>/dev/null); then
    # The option's value: one of its choices, or a number (nothing to offer).
    [ -n "$words" ] || return
  elif [[ $cur == -* ]]; then
    words=$("$veldran" --complete "${COMP_WORDS[1]}" 2>/dev/null)
  fi
  if [ -n "$words" ]; then
    mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}
complete -o filenames -F _veldran veldran
