#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package as `make package` does (tools/build-deb: its own
# build tree with Debian's hardening flags, without the program's copy of
# Carlito, the .deb in the output folder named relative to the caller's),
# checks its control fields and contents, and runs lintian on it: any error
# or warning fails, pedantic tags included, and so does any hardening tag.
# Meanwhile builds it again in another build folder, under another umask,
# clock zone and locale, and compares the two byte for byte.
#   check-package.sh SOURCE_DIR BUILD_DIR APP_ID VERSION
set -eu
src=$1
build=$2
id=$3
version=$4
out=$(mktemp -d)
second_build=
# Both builds take the time of this commit, the second from a copy of the
# source that is no git checkout.
SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct)
export SOURCE_DATE_EPOCH
# A failed check waits for the second build before the folder goes.
trap '[ -z "$second_build" ] || wait "$second_build" || true; rm -rf "$out"' EXIT

# As `make package` calls it: folders relative to where it is called.
# Both builds give way to the tests beside them, which mostly wait on the
# screen and time what they see: the package's work fills the gaps.
(cd "$out" && nice -n 10 "$src/tools/build-deb" "$src" "$build/deb-tree" debs)
deb=$(ls "$out"/debs/ondamar_*.deb)

[ "$(basename "$deb")" = "ondamar_${version}_$(dpkg --print-architecture).deb" ] ||
  { echo "the package is $deb"; exit 1; }

# The same bytes from another build of this commit: the source in another
# folder, with a space in its path, another build folder (deeper), a umask
# that lets the group write, another clock zone and locale, and no compiler
# cache. The copy keeps the files' times and its build tree is kept, for a
# quicker next run. It goes on while the first package is checked, which
# takes lintian a while on one processor.
copy="$build/deb-tree-again/source copy"
rm -rf "$copy" && mkdir -p "$copy"
(cd "$src" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp -p --parents -t "$copy")
again="$build/deb-tree-again/second build"
(umask 002 && cd "$out" && env TZ=Pacific/Kiritimati LANG=es_ES.UTF-8 LC_ALL= CCACHE_DISABLE=1 \
   nice -n 10 "$copy/tools/build-deb" "$copy" "$again" again) >"$out/again.log" 2>&1 &
second_build=$!

fail=0
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = ondamar ] || { echo "Package: $(field Package)"; fail=1; }
[ "$(field Version)" = "$version" ] || { echo "Version: $(field Version)"; fail=1; }
[ "$(field Section)" = games ] || { echo "Section: $(field Section)"; fail=1; }
[ -n "$(field Maintainer)" ] || { echo "no Maintainer"; fail=1; }
[ -n "$(field Description)" ] || { echo "no Description"; fail=1; }
for lib in libqt6widgets6 libqt6svg6 fonts-crosextra-carlito; do
  field Depends | grep -q "$lib" || { echo "Depends lacks $lib: $(field Depends)"; fail=1; }
done
# The help page is installed with the program: no network check, no Qt Network.
if field Depends | grep -q libqt6network6; then
  echo "Depends names Qt Network, which a program without a help page on the web does not use: $(field Depends)"; fail=1
fi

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

# Lintian, pedantic: errors and warnings fail, and so do its informational
# and pedantic tags (hardening among them) that no override in the package
# explains.
lintian --pedantic --display-info --fail-on error,warning --tag-display-limit 0 "$deb" >"$out/lintian.log" 2>&1 || {
  echo "lintian:"
  cat "$out/lintian.log"
  fail=1
}
if grep -Eq "^[IP]: " "$out/lintian.log"; then
  echo "lintian (informational and pedantic tags):"
  grep -E "^[IP]: " "$out/lintian.log"
  fail=1
fi

if ! wait "$second_build"; then
  echo "the second build failed:"
  cat "$out/again.log"
  exit 1
fi
if ! cmp -s "$deb" "$out"/again/ondamar_*.deb; then
  echo "two builds of one commit differ:"
  mkdir "$out/root-again"
  dpkg-deb -R "$out"/again/ondamar_*.deb "$out/root-again"
  rm -rf "$out/root" && dpkg-deb -R "$deb" "$out/root"
  diff -r "$out/root" "$out/root-again" | head -20
  listing() { dpkg-deb -c "$1" | awk '{print $1, $2, $4, $5, $6}'; }
  listing "$deb" >"$out/list" && listing "$out"/again/ondamar_*.deb >"$out/list-again"
  diff "$out/list" "$out/list-again" | head -20
  fail=1
fi

[ $fail -eq 0 ] && echo "package ok, reproducible: $(basename "$deb")"
exit $fail
