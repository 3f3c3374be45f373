// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QPoint>

class BoardWindow;
class QScreen;
class QWidget;

enum class BoardSide { Own, Enemy };

// Places a board as one of the side-by-side pair, by its frame, on `screen`,
// else on the screen the player works on (the active window's, else the
// primary), the same for its later correction. `clientTop`:
// how far its client area lies below the window's top (the menu bar);
// `keepVisibleHeight`: how much of it from the window's top must stay on the
// screen, down to the bottom of its grid. The place is corrected once the
// window manager has framed the window, should the frame differ from the guess.
void placeBoard(QWidget *board, BoardSide side, int clientTop, int keepVisibleHeight, QScreen *screen = nullptr);

// Places the tracker over the enemy board, on the enemy board's screen; at
// its own place on the screen when there is no enemy board on screen.
void placeTracker(QWidget *tracker, const BoardWindow *enemyBoard);

// Centres a top-level window on the screen the player works on (the active
// window's, else the primary).
void centreOnScreen(QWidget *window);
