# bash completion for veldran
_veldran() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local commands="make info extract demo preview --help --version -V"
  local settings="--no-fade-in --no-fade-out --tone-in --tone-out --tones --no-tones --delay"
  local picture="-o --output --target --fit --dither --program --force --help"
  if [ "$COMP_CWORD" -eq 1 ]; then
    mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
    return
  fi
  case $prev in
    --target) mapfile -t COMPREPLY < <(compgen -W "linux windows dos html" -- "$cur"); return ;;
    --fit) mapfile -t COMPREPLY < <(compgen -W "contain cover stretch" -- "$cur"); return ;;
    --scale) mapfile -t COMPREPLY < <(compgen -W "1 2 3 4 native" -- "$cur"); return ;;
    --delay | --dither | --key-at | --hold) return ;;
  esac
  if [[ $cur == -* ]]; then
    local options
    case ${COMP_WORDS[1]} in
      make | demo) options="$settings $picture" ;;
      info) options="--help" ;;
      extract) options="-o --output --force --help" ;;
      preview) options="-o --output --wav --timeline --key-at --hold --scale --force --help" ;;
    esac
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return
  fi
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -o filenames -F _veldran veldran
