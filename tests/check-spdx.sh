#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Every C++ source and script says its licence in its first lines.
#   check-spdx.sh SOURCE_DIR
set -eu
cd "$1"
missing=$(find . \( -name 'build*' -o -name '.git' \) -prune -o -type f \
            \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' -o -name '*.sh' -o -name '*.py' -o -path './tools/install-deps' \) \
            -print | sort | while read -r file; do
  head -n 3 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' || echo "$file"
done)
if [ -n "$missing" ]; then
  echo "no SPDX-License-Identifier: GPL-3.0-or-later line at the top of:"
  echo "$missing"
  exit 1
fi
echo "licence headers ok"
