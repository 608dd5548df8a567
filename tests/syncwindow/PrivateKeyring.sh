#!/bin/sh
# Runs a test in the D-Bus session of its own that dbus-run-session started
# for it, with a home, runtime and data folder of its own in a temporary
# folder. "unlocked": a GNOME Keyring of its own serves the Secret Service,
# unlocked for the test, and is ended by its pid afterwards. "none": no
# Secret Service at all (the session's configuration activates nothing).
#   dbus-run-session [--config-file=FILE] -- PrivateKeyring.sh unlocked|none TEST [ARGS]
set -eu
mode=$1
shift
home=$(mktemp -d)
keyring=
cleanup() {
  [ -n "$keyring" ] && kill "$keyring" 2>/dev/null && wait "$keyring" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  XDG_RUNTIME_DIR="$home/run"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
if [ "$mode" = unlocked ]; then
  printf '%s' kadrel-test-keyring |
    gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
  keyring=$!
  # Asked before the keyring owns its name, the bus would start another,
  # locked one.
  tries=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
    grep -q 'boolean true'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
      echo "gnome-keyring-daemon did not take the Secret Service's name" >&2
      exit 1
    fi
    sleep 0.1
  done
fi
KADREL_PRIVATE_KEYRING=$mode "$@"
