// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class BoardWindow;
class QWidget;

// What the window managers make us do to keep the keyboard where the player
// works. Each function says which window manager asks for it and why.

// Activates `window` for a moment and gives the focus back to `backTo` once
// the window manager has done so (see focusworkarounds.cpp). The loan is a
// child of `window` named "focusLoan" until it ends.
void activateAndHandBack(QWidget *window, QWidget *backTo);

// Raises the tracker over the enemy board once the board is really on
// screen, and leaves the focus with `active`. See focusworkarounds.cpp.
void keepTrackerOver(QWidget *tracker, BoardWindow *enemyBoard, QWidget *active);
