#!/usr/bin/env bash
# Tries selfshow as a new user meets it, on a Debian machine that has nothing
# installed: a fresh root made by mmdebstrap, entered with chroot (so: as root).
#   scripts/check-fresh-root.sh PACKAGE.deb [SUITE]
# 1. The package: `apt-get install ./PACKAGE.deb` brings in what it needs;
#    veldran makes a picture of every kind from the photograph the package
#    carries and reads each back; the Linux picture shows in tmux (no display,
#    no SDL2 there: the terminal show); `apt-get purge` leaves no file of it.
# 2. The README's first command: `./demo.sh` from a clone of this checkout's
#    HEAD, which installs what it needs itself, builds and makes the demo.
# SUITE is Debian's release (bookworm unless given). The root is made in a
# scratch folder and goes away at the end, whatever happens.
set -euo pipefail
cd "$(dirname "$0")/.."

[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 PACKAGE.deb [SUITE]" >&2; exit 2; }
package=$(realpath "$1")
suite=${2:-bookworm}
[ "$(id -u)" -eq 0 ] || { echo "$0: making and entering a root needs root" >&2; exit 2; }

scratch=$(mktemp -d /tmp/selfshow-fresh-root.XXXXXX)
root=$scratch/root
trap 'rm -rf --one-file-system "$scratch"' EXIT

step() { echo "== fresh $suite root: $*"; }

step "making it"
mmdebstrap --quiet --variant=apt --include=ca-certificates "$suite" "$root" http://deb.debian.org/debian
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$package" "$root/tmp/"
git clone --quiet --no-hardlinks . "$root/tmp/selfshow"

# Every command runs in a mount namespace of its own, so the root's /proc and
# /dev are gone with it and nothing is left mounted if a step fails.
in_root() {
  unshare --mount --fork sh -ec '
    mount -t proc proc "$0/proc"
    mount --rbind /dev "$0/dev"
    exec chroot "$0" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=xterm-256color \
      DEBIAN_FRONTEND=noninteractive "$@"' "$root" "$@"
}

step "installing the package"
in_root apt-get update -q >/dev/null
in_root dpkg-query -W -f='${Package}\n' | sort >"$scratch/before"
in_root apt-get install -y -q --no-install-recommends "/tmp/$(basename "$package")" >/dev/null
in_root dpkg-query -W -f='${Package}\n' | sort >"$scratch/after"
echo "brought in: $(comm -13 "$scratch/before" "$scratch/after" | tr '\n' ' ')"
in_root dpkg -L selfshow | sort >"$scratch/files"

step "making a picture of every kind"
in_root veldran -V
# The kinds as veldran itself lists them, each in a folder named after it.
in_root sh -ec '
  cd /tmp && photo=/usr/share/doc/selfshow/docs/astronaut-photo.jpg
  for kind in $(veldran --complete make --target); do
    mkdir "$kind" && veldran make "$photo" --fit cover --target "$kind" -d "$kind" && veldran info "$kind"/*
  done'

step "showing the Linux picture in tmux"
in_root apt-get install -y -q --no-install-recommends tmux >/dev/null
in_root sh -ec '
  cd /tmp/linux
  tmux -f /dev/null new-session -d -x 80 -y 24 "./astronaut-photo; echo \$? > code; sleep 60"
  # The show takes the alternate screen, then draws: half blocks in colour,
  # or sixel where tmux takes it (3.4 and later), which capture-pane omits.
  shown() { [ "$(tmux display -p "#{alternate_on}")" = 1 ]; }
  for i in $(seq 100); do shown && break; sleep 0.1; done
  shown || { echo "the picture never showed:"; tmux capture-pane -p; exit 1; }
  sleep 3
  if tmux capture-pane -p -e | grep -q "\[38;"; then echo "shown in half blocks"; else echo "shown in sixel"; fi
  tmux send-keys Enter
  for i in $(seq 100); do [ -s code ] && break; sleep 0.1; done
  [ "$(cat code 2>/dev/null)" = 0 ] || { echo "the show ended with \"$(cat code 2>/dev/null)\", not 0"; exit 1; }
  tmux kill-server'

step "purging it"
in_root apt-get purge -y -q selfshow >/dev/null
left=()
while read -r file; do
  [ -e "$root$file" ] && [ ! -d "$root$file" ] && left+=("$file")
done <"$scratch/files"
for folder in /usr/lib/selfshow /usr/share/doc/selfshow; do
  [ -e "$root$folder" ] && left+=("$folder")
done
[ ${#left[@]} -eq 0 ] || { echo "purge left: ${left[*]}" >&2; exit 1; }

step "running ./demo.sh from a clone"
in_root sh -ec 'cd /tmp/selfshow && ./demo.sh'
for picture in out/demo out/DEMO.EXE out/demo.html; do
  [ -s "$root/tmp/selfshow/$picture" ] || { echo "./demo.sh did not make $picture" >&2; exit 1; }
done
step "passed"
