#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command in a network namespace of its own in which only loopback is
# up, as on a machine without any network. Exits 77 (skipped) where network
# namespaces cannot be made.
set -eu
if ! unshare -n true 2>/dev/null; then
  echo "in-offline-namespace: no network namespace here (unshare -n needs CAP_SYS_ADMIN); skipped"
  exit 77
fi
exec unshare -n sh -c 'ip link set lo up && exec "$@"' sh "$@"
