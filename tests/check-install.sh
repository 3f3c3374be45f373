#!/bin/sh
# Installs the build into a fresh prefix and checks the layout a desktop
# expects: the program, its desktop entry, metainfo, icons and help page.
#   check-install.sh BUILD_DIR APP_ID
set -eu
build=$1
id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
need() {
  if [ ! -s "$prefix/$1" ]; then
    echo "missing: $1"
    fail=1
  fi
}

need bin/ondamar
[ -x "$prefix/bin/ondamar" ] || { echo "bin/ondamar is not executable"; fail=1; }
version=$("$prefix/bin/ondamar" --version)
[ "$version" = "Ondamar 2.5.0.2" ] || { echo "installed ondamar --version says: $version"; fail=1; }

need "share/applications/$id.desktop"
need "share/metainfo/$id.metainfo.xml"
need "share/doc/ondamar/ondamar-help.html"
need "share/icons/hicolor/scalable/apps/$id.svg"
for size in 16 22 24 32 48 64 96 128 256; do
  png="share/icons/hicolor/${size}x${size}/apps/$id.png"
  need "$png"
  if [ -s "$prefix/$png" ]; then
    file -b "$prefix/$png" | grep -q "^PNG image data, $size x $size," || {
      echo "$png: $(file -b "$prefix/$png")"
      fail=1
    }
  fi
done

# The installed entry must name the installed icon and program.
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || { echo "desktop entry: wrong Icon"; fail=1; }
grep -qx "Exec=ondamar" "$prefix/share/applications/$id.desktop" || { echo "desktop entry: wrong Exec"; fail=1; }

[ $fail -eq 0 ] && echo "install layout ok"
exit $fail
