#!/bin/sh
# Builds the demonstration: a Windows machine in the folder ROOT with an
# empty C: drive (WINDOWS, WINDOWS\SYSTEM, AUTOEXEC.BAT, the registry's
# owner and organisation) and the two-disk distribution in D:\DIST, its
# files compressed with mscompress as the distribution ships them.
#
#   setup/demo/make_demo.sh ROOT
#   build/bin/setupmain --machine ROOT --responses setup/demo/typical.txt 'D:\DIST'
#
# Needs mscompress (Debian package mscompress) and fonts-liberation.
set -eu

if [ $# -ne 1 ]; then
  echo "usage: $0 ROOT" >&2
  exit 2
fi
root=$1
here=$(cd "$(dirname "$0")" && pwd)
fonts=/usr/share/fonts/truetype/liberation
command -v mscompress >/dev/null || { echo "$0: mscompress is not installed (apt-get install mscompress)" >&2; exit 1; }
[ -f "$fonts/LiberationSerif-Bold.ttf" ] || { echo "$0: $fonts/LiberationSerif-Bold.ttf is missing (apt-get install fonts-liberation)" >&2; exit 1; }
if [ -e "$root" ] && [ -n "$(ls -A "$root")" ]; then
  echo "$0: $root is not empty; give a new folder" >&2
  exit 1
fi

mkdir -p "$root/c/WINDOWS/SYSTEM" "$root/d/DIST/DISK1" "$root/d/DIST/DISK2"
printf '@ECHO OFF\r\nPROMPT $P$G\r\nPATH=C:\\WINDOWS;C:\\DOS\r\n' > "$root/c/AUTOEXEC.BAT"
printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion]\r\n"RegisteredOwner"="Ada Lovelace"\r\n"RegisteredOrganization"="Analytical Engines"\r\n' > "$root/REGISTRY.REG"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$here"/files/* "$stage/"
cp "$fonts/LiberationSerif-Bold.ttf" "$stage/TT0037M_.TTF"
cp "$fonts/LiberationSerif-Regular.ttf" "$stage/TT0055M_.TTF"

# The distribution's name of a file: the last letter of its extension an
# underscore (no extension: "._").
compressed_name() {
  case $1 in
    *.*) base=${1%%.*}; ext=${1#*.} ;;
    *) echo "$1._"; return ;;
  esac
  case ${#ext} in
    0|1|2) echo "$base.${ext}_" ;;
    *) case $ext in *_) echo "$1" ;; *) echo "$base.$(printf %s "$ext" | sed 's/.$/_/')" ;; esac ;;
  esac
}

# Which disk holds each file, as SETUP.INF says.
disk_of() {
  grep -i "^\"[^\"]*\" = [0-9]*,$1," "$here/SETUP.INF.in" | head -n 1 | sed 's/^"[^"]*" = \([0-9]*\),.*/\1/'
}

sizes=""
for file in "$stage"/*; do
  name=$(basename "$file")
  disk=$(disk_of "$name")
  [ -n "$disk" ] || { echo "$0: $name is on no disk in SETUP.INF.in" >&2; exit 1; }
  size=$(wc -c < "$file" | tr -d ' ')
  sizes="$sizes -e s/@$name@/$size/"
  mscompress "$file"
  mv "${file}_" "$root/d/DIST/DISK$disk/$(compressed_name "$name")"
done
# shellcheck disable=SC2086
sed $sizes "$here/SETUP.INF.in" > "$root/d/DIST/SETUP.INF"
cp "$here/SETUP.CFG" "$root/d/DIST/SETUP.CFG"
printf 'VarnokDorvel Disk 1\r\n' > "$root/d/DIST/DISK1/DISK1.TAG"
printf 'VarnokDorvel Disk 2\r\n' > "$root/d/DIST/DISK2/DISK2.TAG"
echo "demonstration machine ready in $root: install with"
echo "  build/bin/setupmain --machine $root --responses $here/typical.txt 'D:\\DIST'"
