#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and checks the layout a desktop
# expects: the program, its desktop entry, metainfo, icons, manual page and
# help page, the last where the installed program looks for it.
#   check-install.sh BUILD_DIR APP_ID VERSION BINDIR PRINT_HELP_PAGE SCREENSHOT_TOOL BUNDLES_CARLITO
set -eu
build=$1
id=$2
version=$3
bindir=$4
print_help_page=$5
screenshot_tool=$6
bundles_carlito=$7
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

need "$bindir/ondamar"
[ -x "$prefix/$bindir/ondamar" ] || { echo "$bindir/ondamar is not executable"; fail=1; }
said=$("$prefix/$bindir/ondamar" --version)
[ "$said" = "Ondamar $version" ] || { echo "installed ondamar --version says: $said"; fail=1; }

need "share/applications/$id.desktop"
need "share/metainfo/$id.metainfo.xml"
need "share/man/man6/ondamar.6.gz"
need "share/doc/ondamar/copyright"
need "share/doc/ondamar/changelog.gz"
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

# The help page and its screenshot, where the installed program looks.
page=$("$print_help_page" "$prefix/$bindir")
case "$page" in
  "$prefix"/share/*) ;;
  *) echo "the installed program looks for its help page outside the data folder: $page"; fail=1 ;;
esac
if [ -s "$page" ]; then
  major_minor=$(echo "$version" | cut -d. -f1,2)
  grep -q "<footer>Ondamar $major_minor " "$page" || { echo "help page footer: $(grep '<footer>' "$page")"; fail=1; }
  # The picture beside it is the one the program's windows draw now.
  screenshot="$(dirname "$page")/ondamar-screenshot.png"
  QT_QPA_PLATFORM=offscreen "$screenshot_tool" "$prefix/fresh.png"
  cmp -s "$screenshot" "$prefix/fresh.png" || { echo "the installed screenshot is not what the program draws"; fail=1; }
  grep -q "Internet" "$page" && ! grep -q "sin conexión a Internet" "$page" &&
    { echo "the help page says it needs the Internet, but it opens from this computer"; fail=1; }
else
  echo "no help page where the installed program looks: $page"
  fail=1
fi

# The installed entry must name the installed icon and program, the metainfo this release.
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || { echo "desktop entry: wrong Icon"; fail=1; }
grep -qx "Exec=ondamar" "$prefix/share/applications/$id.desktop" || { echo "desktop entry: wrong Exec"; fail=1; }
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" || { echo "metainfo: no release $version"; fail=1; }
zcat "$prefix/share/man/man6/ondamar.6.gz" | grep -q "Ondamar $version" || { echo "man page: not version $version"; fail=1; }

# Where the program carries Carlito, the copyright file says so, with the OFL.
case "$bundles_carlito" in
  ON|on|1|TRUE|true|YES|yes)
    grep -q "^License: OFL-1.1$" "$prefix/share/doc/ondamar/copyright" ||
      { echo "the program carries Carlito, but the copyright file has no OFL-1.1 paragraph"; fail=1; } ;;
esac

[ $fail -eq 0 ] && echo "install layout ok"
exit $fail
