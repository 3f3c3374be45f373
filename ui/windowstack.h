// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's windows stand in one order, from the bottom: the enemy board,
// the own board, the country window, the tracker (which opens over the enemy
// board), then any open box. Raises every visible window in that order, so
// that no window ends under one it belongs over; which window is active the
// caller decides.
void raiseInStandingOrder();
