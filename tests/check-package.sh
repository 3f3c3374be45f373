#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with CPack into a scratch directory, checks its
# control fields and contents, and runs lintian on it: any error or warning
# fails.
#   check-package.sh BUILD_DIR APP_ID VERSION
set -eu
build=$1
id=$2
version=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cd "$build"
cpack --config CPackConfig.cmake -G DEB -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log"
  exit 1
}
deb=$(ls "$out"/ondamar_*.deb)

fail=0
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = ondamar ] || { echo "Package: $(field Package)"; fail=1; }
[ "$(field Version)" = "$version" ] || { echo "Version: $(field Version)"; fail=1; }
[ "$(field Section)" = games ] || { echo "Section: $(field Section)"; fail=1; }
[ -n "$(field Maintainer)" ] || { echo "no Maintainer"; fail=1; }
[ -n "$(field Description)" ] || { echo "no Description"; fail=1; }
for lib in libqt6widgets6 libqt6svg6 libqt6network6 fonts-crosextra-carlito; do
  field Depends | grep -q "$lib" || { echo "Depends lacks $lib: $(field Depends)"; fail=1; }
done

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/games/ondamar \
            "./usr/share/applications/$id.desktop" \
            "./usr/share/metainfo/$id.metainfo.xml" \
            "./usr/share/icons/hicolor/scalable/apps/$id.svg" \
            "./usr/share/icons/hicolor/16x16/apps/$id.png" \
            "./usr/share/icons/hicolor/256x256/apps/$id.png" \
            ./usr/share/games/ondamar/ondamar-help.html \
            ./usr/share/games/ondamar/ondamar-screenshot.png \
            ./usr/share/man/man6/ondamar.6.gz \
            ./usr/share/doc/ondamar/copyright \
            ./usr/share/doc/ondamar/changelog.gz; do
  echo "$contents" | grep -qx "$path" || { echo "package lacks $path"; fail=1; }
done

# The changelog's latest entry is this version.
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/ondamar/changelog.gz | gzip -dc | head -1 \
  | grep -q "^ondamar ($version) " || { echo "changelog: latest entry is not $version"; fail=1; }

# Lintian: errors and warnings fail; informational tags and below do not.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$out/lintian.log" 2>&1 || {
  echo "lintian:"
  cat "$out/lintian.log"
  fail=1
}

[ $fail -eq 0 ] && echo "package ok: $(basename "$deb")"
exit $fail
