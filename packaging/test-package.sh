#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it as dpkg would lay it out: the file list, the desktop
# entry, the launcher, the icon, the manual, the dependencies, and that postinst writes a fresh database only where
# there is none. Usage: test-package.sh BUILD_DIR. Exits 77 (skipped) when the packaging tools are missing.
set -euo pipefail
build=$(cd "$1" && pwd)

for tool in cpack dpkg-deb desktop-file-validate; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (packages cmake, dpkg, desktop-file-utils)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/orvane_*_*.deb 2>/dev/null | head -1 || true)
[ -n "$deb" ] || fail "no orvane_<version>_<arch>.deb in $(ls "$work/out")"
[[ "$(basename "$deb")" =~ ^orvane_[0-9]+\.[0-9]+\.[0-9]+_[a-z0-9]+\.deb$ ]] || fail "package name $(basename "$deb")"

# Dependencies by Debian's package names.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 libsqlcipher0 qt6-qpa-plugins qt6-translations-l10n \
               fonts-noto-cjk adduser; do
  grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

# The file list: what is there and nothing under the data folder.
dpkg-deb -c "$deb" | awk '{print $6 ($7 ? " " $7 " " $8 : "")}' | sed 's|^\./|/|' >"$work/list"
for entry in "/usr/bin/orvane -> ../lib/orvane/orvane" /usr/lib/orvane/orvane /usr/lib/orvane/orvane-initdb \
             "/usr/lib/orvane/data -> /var/lib/orvane" /usr/lib/orvane/help/index.html \
             /usr/share/applications/orvane.desktop /usr/share/icons/hicolor/scalable/apps/orvane.svg; do
  grep -qxF "$entry" "$work/list" || fail "the package lacks $entry"
done
if grep -q '^/var/' "$work/list"; then fail "the package carries files under /var: $(grep '^/var/' "$work/list")"; fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
dpkg-deb -e "$deb" "$work/control"

# Launcher and programs.
[ -x "$root/usr/lib/orvane/orvane" ] && [ -x "$root/usr/lib/orvane/orvane-initdb" ] || fail "programs not executable"
[ "$(readlink -f "$root/usr/bin/orvane")" = "$(readlink -f "$root/usr/lib/orvane/orvane")" ] || fail "launcher"

# Desktop entry: valid, its command is the launcher, its icon is installed.
desktop="$root/usr/share/applications/orvane.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=orvane' "$desktop" || fail "Exec is not the launcher"
grep -qx 'Icon=orvane' "$desktop" || fail "Icon"
grep -q '^Categories=.*Office;' "$desktop" || fail "category Office"
grep -q '^Name\[zh_CN\]=' "$desktop" || fail "no Chinese name"
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/orvane.svg" || fail "icon is not an SVG"

# The manual: each page the build has is installed.
for page in "$build"/help/*.html; do
  [ -f "$root/usr/lib/orvane/help/$(basename "$page")" ] || fail "manual page $(basename "$page") not installed"
done

# postinst into the extracted root: a fresh database in a group folder, and a second run leaves it alone. The
# system's group and owner are not touched: getent, addgroup and chown are stand-ins here.
mkdir -p "$work/bin"
for tool in getent addgroup chown; do printf '#!/bin/sh\nexit 0\n' >"$work/bin/$tool"; chmod +x "$work/bin/$tool"; done
PATH="$work/bin:$PATH" DPKG_ROOT="$root" sh "$work/control/postinst" configure >/dev/null || fail "postinst"
data="$root/var/lib/orvane"
[ -s "$data/discvault.mdb" ] || fail "postinst wrote no database"
[ "$(stat -c %a "$data")" = 2775 ] || fail "data folder mode $(stat -c %a "$data")"
[ "$(stat -c %a "$data/discvault.mdb")" = 660 ] || fail "database mode $(stat -c %a "$data/discvault.mdb")"
echo "the shop's own" >"$data/discvault.mdb"
PATH="$work/bin:$PATH" DPKG_ROOT="$root" sh "$work/control/postinst" configure >/dev/null || fail "postinst again"
[ "$(cat "$data/discvault.mdb")" = "the shop's own" ] || fail "postinst overwrote an existing database"

echo "package $(basename "$deb") checked"
