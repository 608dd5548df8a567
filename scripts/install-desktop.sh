#!/usr/bin/env bash
# Puts Kadrel in the desktop's menu: share/kadrel.desktop with Exec pointing at
# the installed program, and the program's icon in the sizes desktops ask
# for, drawn by the program itself.
#   scripts/install-desktop.sh /path/to/Kadrel
# Writes into ${XDG_DATA_HOME:-$HOME/.local/share}: applications/kadrel.desktop
# and icons/hicolor/<size>x<size>/apps/kadrel.png.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 1 ]; then
  echo "usage: $0 /path/to/Kadrel" >&2
  exit 2
fi
program=$(realpath "$1")
data=${XDG_DATA_HOME:-$HOME/.local/share}

"$program" --write-icons "$data/icons/hicolor"

# The desktop entry's Exec is a command line: the path goes in double quotes,
# with " ` $ and \ escaped inside them; then, as for every string of the file,
# each backslash is doubled, and % is doubled for the field codes.
quoted=$program
quoted=${quoted//\\/\\\\}
quoted=${quoted//\"/\\\"}
quoted=${quoted//\`/\\\`}
quoted=${quoted//\$/\\\$}
exec_value="\"$quoted\""
exec_value=${exec_value//\\/\\\\}
exec_value=${exec_value//%/%%}
# The files and links the desktop opens Kadrel with follow, as URIs.
exec_value="$exec_value %U"
try_value=${program//\\/\\\\}

mkdir -p "$data/applications"
entry="$data/applications/kadrel.desktop"
while IFS= read -r line || [ -n "$line" ]; do
  case $line in
    Exec=*) printf 'Exec=%s\n' "$exec_value" ;;
    TryExec=*) printf 'TryExec=%s\n' "$try_value" ;;
    *) printf '%s\n' "$line" ;;
  esac
done < share/kadrel.desktop > "$entry.new"
mv -f "$entry.new" "$entry"

# Menus that keep a cache of the entries see the new one at once.
if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database -q "$data/applications" || true
fi
echo "Kadrel is in the desktop's menu: $entry"
