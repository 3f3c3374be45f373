// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own connection to the X server, for what the program tells the
// server beyond Qt: one place fetches it for every floor.
#include <xcb/xcb.h>

// The connection, when the windows are on X11; else nullptr.
xcb_connection_t *x11Connection();
// The atom of `name`, made if it is not there yet (a round trip).
xcb_atom_t x11Atom(xcb_connection_t *connection, const char *name);
