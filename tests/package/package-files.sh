#!/usr/bin/env bash
# The files the package installs beside the program, as Debian's tools read
# them, and the version each of them carries: the one of CMake's project().
#   tests/package/package-files.sh SOURCE_DIR VERSION
set -euo pipefail
source=$1
version=$2
status=0
fail() {
  echo "FAILED: $*" >&2
  status=1
}

changelog=$(sed -n '1s/^kadrel (\([^)]*\)).*/\1/p' "$source/debian/changelog")
[ "$changelog" = "$version" ] || fail "debian/changelog is at '$changelog', the project at $version"

metainfo=$source/share/org.example.kadrel.metainfo.xml
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$metainfo" >/dev/null ||
    fail "appstreamcli: $(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1)"
fi

manual=$source/share/kadrel.1
grep -q "^\.TH KADREL 1 [^ ]* \"Kadrel $version\"" "$manual" || fail "the manual is not of Kadrel $version"
if command -v lexgrog >/dev/null; then
  lexgrog "$manual" >/dev/null || fail "lexgrog finds no NAME line in the manual"
fi
if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$manual" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man --warnings: $warnings"
fi
exit $status
