#!/bin/sh
# Builds the Debian package with CPack into a scratch directory and checks
# its control fields and contents.
#   check-package.sh BUILD_DIR APP_ID
set -eu
build=$1
id=$2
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
[ "$(field Version)" = 2.5.0.2 ] || { echo "Version: $(field Version)"; fail=1; }
[ -n "$(field Maintainer)" ] || { echo "no Maintainer"; fail=1; }
[ -n "$(field Description)" ] || { echo "no Description"; fail=1; }
for lib in libqt6widgets6 libqt6svg6 libqt6network6; do
  field Depends | grep -q "$lib" || { echo "Depends lacks $lib: $(field Depends)"; fail=1; }
done

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/ondamar \
            "./usr/share/applications/$id.desktop" \
            "./usr/share/metainfo/$id.metainfo.xml" \
            "./usr/share/icons/hicolor/scalable/apps/$id.svg" \
            "./usr/share/icons/hicolor/16x16/apps/$id.png" \
            "./usr/share/icons/hicolor/256x256/apps/$id.png" \
            ./usr/share/doc/ondamar/ondamar-help.html; do
  echo "$contents" | grep -qx "$path" || { echo "package lacks $path"; fail=1; }
done

[ $fail -eq 0 ] && echo "package ok: $(basename "$deb")"
exit $fail
