#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The three floors use only the floors below them: game/ nothing of ours but
# game/, ui/ game/ and ui/, app/ all three. Fails naming each include that
# reaches up, and each include that climbs folders with ../ (which would
# hide a reach up from this check). (That game/ stays free of Qt Gui and Widgets its build shows:
# it links Qt Core only.)
root=${1:?usage: check-layers.sh SOURCE_DIR}
status=0
check() {
    floor=$1
    shift
    for higher in "$@"; do
        hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]$higher/" "$root/$floor" 2>/dev/null)
        if [ -n "$hits" ]; then
            echo "$floor/ includes from $higher/, a higher floor:"
            echo "$hits"
            status=1
        fi
    done
}
check game ui app
check ui app
for folder in game ui app tests bench; do
    hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]([^\">]*/)?\.\./" "$root/$folder" 2>/dev/null)
    if [ -n "$hits" ]; then
        echo "$folder/ includes with ../; name the floor instead (\"ui/...\"):"
        echo "$hits"
        status=1
    fi
done
[ $status -eq 0 ] && echo "layers: game < ui < app hold, no include climbs with ../"
exit $status
