// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/boardlayout.h"

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the two boards and the tracker go on the desktop. Plain geometry in
// device-independent pixels, so that every desktop can be tried in a test:
// rectangles here are frames, a window's own area with the window manager's
// frame round it.
namespace BoardPlacement {

// The designed places of the client areas (below a board's menu bar), in
// twips from the top-left corner of the screen.
inline constexpr QPoint OwnBoardTwips = BoardLayout::OwnBoardPlace;
inline constexpr QPoint EnemyBoardTwips = BoardLayout::EnemyBoardPlace;
inline constexpr QPoint TrackerTwips = BoardLayout::TrackerPlace;

struct Desk {
    QList<QRect> screens; // available geometry of each screen
    int reference = 0;    // the screen the boards go on
    QMargins frame;       // the window manager's frame round a window's own area
};

struct Board {
    QSize size;             // the window's own area, menu bar included
    QPoint designed;        // its own area's top-left, relative to the screen's top-left
    int keepVisibleHeight;  // from its own area's top to the bottom of its grid
};

struct BoardFrames {
    QRect own, enemy;
};

// The two boards as one unit on the reference screen: at their designed
// places when they fit there; otherwise the pair shifted as little as needed;
// when the pair is wider than the screen, the own board at the top-left and
// the enemy board cascaded to the right, its header and grid on the screen.
BoardFrames placeBoards(const Desk &desk, const Board &own, const Board &enemy);

// The tracker's frame: at `wanted`, kept on the screen that holds most of
// `anchor` (the enemy board's frame), and never at the top-left of a frame in `taken`.
QRect placeTracker(const Desk &desk, QSize frameSize, QPoint wanted, const QRect &anchor,
                   const QList<QRect> &taken);

// `r` moved into `area` where it fits; a side longer than the area keeps its
// start at the area's start. An empty area (no screen known) leaves `r` be.
QRect keptInside(QRect r, const QRect &area);

// The screen that holds the largest part of `r`; `fallback` when none does.
int screenOf(const QList<QRect> &screens, const QRect &r, int fallback);

} // namespace BoardPlacement
