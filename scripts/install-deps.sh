#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# this machine lacks. Uses sudo when not run as root.
#   scripts/install-deps.sh          the build, the program and the tests
#   scripts/install-deps.sh --fuzz   the same, and clang's libFuzzer for scripts/fuzz.sh
#   scripts/install-deps.sh --only PACKAGE...   just these (scripts/package.sh)
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  binutils  # objcopy, for the tests of the version note in the executable
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libgtest-dev libgmock-dev
  libicu-dev  # the lists' collation keys, made with the collator Qt's own uses
  fonts-dejavu-core fonts-liberation
  strace xvfb xauth
  poppler-utils  # pdftotext, pdffonts: the printed listing read back
  libcups2-dev  # submits the listing to the print scheduler and hears its answer
  cups cups-client printer-driver-cups-pdf  # a private print scheduler (cupsd, lpadmin) and a
                                           # queue that writes PDF
  xclip  # reads the X clipboard back
  x11-utils openbox icewm  # xprop, and two window managers that read different hints: the windows
                           # as a real window manager takes them
  util-linux  # setpriv, for the tests that root must run unprivileged; unshare, for the
              # private print scheduler
  python3 python3-vobject  # independent readers of the exported CSV, vCard and iCalendar
  python3-icalendar  # a second reader of the calendar, as calendar programs parse it
  desktop-file-utils       # desktop-file-validate, and the menu's cache of entries
  appstream man-db  # appstreamcli, lexgrog and man: the package's metainfo and manual page checked
  radicale  # a real CardDAV server on a loopback port, for the synchronisation's tests and bench
  apache2-utils  # htpasswd, which adds the test server's user with a hashed password
  openssl   # a test certificate authority and the server's certificate for the HTTPS cases
  qtkeychain-qt6-dev libsecret-1-0  # the sync's password in the desktop's Secret Service
                                    # (QtKeychain loads libsecret when it runs)
  dbus gnome-keyring libsecret-tools  # the keyring tests: a private session bus, a keyring of
                                      # their own, secret-tool to read it back
  at-spi2-core dbus-daemon dbus-bin  # the desktop's accessibility bus, in a D-Bus session of the
                                     # screen reader tests' own
  gir1.2-atspi-2.0 python3-gi  # the screen reader tests read that bus from Python, as Orca does
  dpkg-dev debhelper fakeroot lintian  # the package that CI builds after the tests
                                       # (dpkg-buildpackage), and its check
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)  # the fuzz targets: libFuzzer, ASan, UBSan
elif [ "${1:-}" = "--only" ]; then
  shift
  packages=("$@")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Not root and no sudo: install these packages first: ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
