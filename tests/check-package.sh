#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package as `make package` does (tools/build-deb: its own
# build tree with Debian's hardening flags, without the program's copy of
# Carlito), checks its control fields and contents, and runs lintian on it:
# any error or warning fails, pedantic tags included, and so does any
# hardening tag.
#   check-package.sh SOURCE_DIR BUILD_DIR APP_ID VERSION
set -eu
src=$1
build=$2
id=$3
version=$4
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$src/tools/build-deb" "$src" "$build/deb-tree" "$out"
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

# The fonts come from fonts-crosextra-carlito: no copy in the program, and
# none named in the copyright file.
mkdir "$out/root"
dpkg-deb -x "$deb" "$out/root"
if LC_ALL=C grep -q "tyPoland" "$out/root/usr/games/ondamar"; then
  echo "the packaged program carries a copy of Carlito"; fail=1
fi
if grep -q "OFL-1.1" "$out/root/usr/share/doc/ondamar/copyright"; then
  echo "the package's copyright names a Carlito copy it does not ship"; fail=1
fi
# The help page's picture is the one this build drew.
cmp -s "$out/root/usr/share/games/ondamar/ondamar-screenshot.png" "$build/deb-tree/docs/ondamar-screenshot.png" ||
  { echo "the packaged screenshot is not the one the build made"; fail=1; }

# Lintian, pedantic: errors and warnings fail, and so does any hardening tag
# (those are informational).
lintian --pedantic --display-info --fail-on error,warning --tag-display-limit 0 "$deb" >"$out/lintian.log" 2>&1 || {
  echo "lintian:"
  cat "$out/lintian.log"
  fail=1
}
if grep -Eq "^[EWIP]: .*hardening-|^P: " "$out/lintian.log"; then
  echo "lintian (hardening and pedantic tags):"
  grep -E "^[EWIP]: .*hardening-|^P: " "$out/lintian.log"
  fail=1
fi

[ $fail -eq 0 ] && echo "package ok: $(basename "$deb")"
exit $fail
