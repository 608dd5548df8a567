#!/usr/bin/env bash
# Installs what is missing, builds Kadrel and starts it.
#
# Kadrel keeps its contacts and settings beside its executable, so the program
# is installed into a folder of its own outside the source tree, which no
# rebuild and no `git clean` touches:
#   ${KADREL_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/kadrel}
# The contacts are Kadrel.dat there, the settings Kadrel.INI. The desktop's
# menu gets an entry for it, with its icon (scripts/install-desktop.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKADREL_TESTS=OFF -DKADREL_BENCH=OFF
cmake --build "$build" -j "$jobs" --target Kadrel

home=${KADREL_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/kadrel}
# The folder holds a person's contacts: only its user may look in. One that is
# there already keeps the mode its user gave it.
mkdir -p "$(dirname "$home")"
[ -d "$home" ] || mkdir -m 0700 "$home"
# Replace the executable by rename, so that a copy that is running keeps its
# own file and the data files beside it are never touched.
cp "$build/src/Kadrel" "$home/.Kadrel.new"
mv -f "$home/.Kadrel.new" "$home/Kadrel"
scripts/install-desktop.sh "$home/Kadrel"
echo "Kadrel lives in $home"
exec "$home/Kadrel"
