#!/usr/bin/env bash
# Runs the packaged program unpacked from its .deb, under a home, a data
# folder and a runtime folder of its own, and checks that it keeps its files
# in $XDG_DATA_HOME/kadrel (or ~/.local/share/kadrel without it) and writes
# nothing under its own /usr.
#   tests/package/unpacked-package.sh dist/kadrel_<version>_<arch>.deb
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 PACKAGE.deb" >&2
  exit 2
fi
deb=$(realpath "$1")
scratch=$(mktemp -d)
holder=
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null && wait "$holder" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

root=$scratch/root
dpkg-deb -x "$deb" "$root"
program=$root/usr/bin/kadrel
[ -x "$program" ] || fail "no usr/bin/kadrel in $deb"
# The desktop starts the command the package puts on the PATH, with the files
# and links it opens.
entry=$root/usr/share/applications/kadrel.desktop
grep -qx 'Exec=kadrel %U' "$entry" || fail "the desktop entry does not start 'kadrel %U'"
grep -q '^MimeType=.*x-scheme-handler/tel;' "$entry" || fail "the desktop entry takes no tel: links"
listing() { (cd "$root" && find . -printf '%p %y %s %T@\n' | sort); }
before=$(listing)

export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/run QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
cd "$scratch"
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Lee\r\nTEL:22 555\r\nEND:VCARD\r\n' > card.vcf

# The one rule for every file of the program folder: the book (written
# through its backup, renamed over it), the book's lock.
check_folder() {
  local folder=$1
  [ -d "$folder" ] || fail "no folder $folder"
  [ "$(stat -c %a "$folder")" = 700 ] || fail "$folder is open to others"
  for file in Kadrel.dat Kadrel.dat.lock; do
    [ -f "$folder/$file" ] || fail "no $file in $folder"
  done
}

# With XDG_DATA_HOME: an import (which writes the book through its backup)
# and an export that reads it back.
export XDG_DATA_HOME=$scratch/data
"$program" --import card.vcf >/dev/null || fail "the import failed"
"$program" --export-csv out.csv >/dev/null || fail "the export failed"
grep -q 'Ann Lee' out.csv || fail "the export does not hold the imported contact"
check_folder "$XDG_DATA_HOME/kadrel"

# The window on the same book: its lock there, its socket in the runtime
# folder, and a tel: link handed to it by a second start.
"$program" &
holder=$!
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/MyKadrel.socket" ] && break
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/MyKadrel.socket" ] || fail "the window made no socket"
timeout 30 "$program" 'tel:+351-21-000-0000' || fail "the window did not take a tel: link"
kill "$holder"
wait "$holder" 2>/dev/null || true
holder=

# Without it, the folder in the home's data folder.
unset XDG_DATA_HOME
"$program" --import card.vcf >/dev/null || fail "the import without XDG_DATA_HOME failed"
check_folder "$HOME/.local/share/kadrel"

[ "$(listing)" = "$before" ] || fail "the program wrote under its own folder:
$(diff <(echo "$before") <(listing) || true)"
[ ! -e "$scratch/Kadrel.dat" ] || fail "a book in the working folder"
echo "The unpacked package keeps its files in the user's data folder"
