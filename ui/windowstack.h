// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The program's windows stand in one order, from the bottom: the enemy board,
// the own board, the country window, the tracker (which opens over the enemy
// board), then any open box. Raises every visible window that takes the
// focus in that order, so that no window ends under one it belongs over,
// and makes `active` the active window.
void raiseInStandingOrder(QWidget *active);

// xfwm4 may carry out a focus request after a later one: for a moment, an
// activation of `other` hands the focus back to `active`.
void keepActiveOver(QWidget *active, QWidget *other);
