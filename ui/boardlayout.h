// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where everything lies on the program's windows: rectangles in twips (left,
// top, width, height) from the top-left corner of the client area, the part
// below any menu bar. The windows are laid out by it, and the tests, the
// benchmark and the end-to-end test find the cells, buttons and lists by it.
// Qt Core only, so that programs without widgets can use it too.
#include <QPoint>
#include <QRect>

namespace BoardLayout {

constexpr QRect Client{0, 0, 5295, 6495};

// The header: the flag, and the caption beside it.
constexpr QRect FlagBox{120, 120, 735, 495};
constexpr QRect Caption{840, 120, 4335, 495};

// The grid with its column numbers and row letters.
constexpr QRect Grid{120, 720, 5055, 5055};
constexpr int HeaderTop = 720, HeaderHeight = 255;
constexpr int RowLabelLeft = 120, RowLabelTop = 1080, RowLabelSide = 255;
// Cell A1, and the step from one cell to the next (cells overlap by their outline).
constexpr int CellLeft = 360, CellTop = 960, CellSide = 495, CellPitch = 480;

// A cell by row and column, both 0 to 9.
constexpr QRect cell(int row, int column)
{
    return {CellLeft + CellPitch * column, CellTop + CellPitch * row, CellSide, CellSide};
}

// The bottom bar and the board's button on it.
constexpr QRect BottomBar{120, 5760, 5055, 615};
constexpr QRect GameButton{240, 5880, 4815, 390};

// The own board's instructions panel over the grid, and "CONTINUAR" in it.
constexpr QRect Instructions{120, 720, 5055, 5055};
constexpr QRect ContinueInPanel{240, 4320, 4575, 375};
constexpr QRect Continue = ContinueInPanel.translated(Instructions.topLeft());

// The instructions' texts and line, from the panel's corner.
namespace InstructionsPanel {
constexpr QRect Title{120, 180, 4770, 390};       // "-INSTRUCCIONES-"
constexpr QRect Subtitle{120, 600, 4860, 225};    // "POSICIONE SUS BARCOS"
constexpr int LineY = 840, LineLeft = 120, LineRight = 4920;
constexpr QRect ClickCells{120, 960, 4740, 585};  // "-HAGA CLIC EN CADA CUADRO…"
constexpr QRect FleetRule{120, 1680, 4740, 585};  // "-DEBEN SER 17 CUADROS…"
constexpr QRect NotAdjacent{120, 2400, 4740, 585};
constexpr QRect NotDiagonal{120, 3120, 4740, 825};
constexpr QRect PressJugar{120, 3840, 4740, 315}; // "-HAGA CLIC EN EL BOTÓN…"
} // namespace InstructionsPanel

// Where the boards' client areas lie on the screen.
constexpr QPoint OwnBoardPlace{4365, 2940};
constexpr QPoint EnemyBoardPlace{10005, 2940};
// Where the tracker's client area lies, over the enemy board.
constexpr QPoint TrackerPlace{10950, 3960};

} // namespace BoardLayout

// Where everything lies on the country window, in twips from the top-left
// corner of its client area.
namespace CountryLayout {

constexpr QRect Client{0, 0, 4230, 3510};
constexpr QRect Panel{120, 120, 3975, 2655}; // blue, behind the headings and lists
constexpr QRect OwnHeading{360, 360, 2295, 375};
constexpr QRect OwnList{360, 720, 3495, 405};
constexpr QRect EnemyHeading{360, 1320, 4215, 375};
constexpr QRect EnemyList{360, 1680, 3495, 405};
constexpr QRect PlayButton{120, 2880, 3975, 375}; // "¡JUGAR!"

} // namespace CountryLayout

// Where everything lies on the sunk-ship tracker, in twips from the top-left
// corner of its client area. A fleet is 0 (the own) or 1 (the opponent's).
namespace TrackerLayout {

constexpr QRect Client{0, 0, 4680, 2775};

constexpr int fleetLeft(int fleet) { return fleet == 0 ? 120 : 2400; }
constexpr QRect heading(int fleet) { return {fleetLeft(fleet), 120, 2175, 255}; }
constexpr QRect panel(int fleet) { return {fleetLeft(fleet), 480, 2175, 2055}; }
// A ship's check box in its fleet's panel, from the panel's corner; the
// ships of a fleet one under the other.
constexpr QRect checkBox(int shipInFleet) { return {120, 120 + 360 * shipInFleet, 1935, 255}; }
// The square that shows the tick, without the caption, from the client area's corner.
constexpr QRect tickSquare(int fleet, int shipInFleet)
{
    return QRect(checkBox(shipInFleet).topLeft() + panel(fleet).topLeft(), QSize(225, 255));
}

} // namespace TrackerLayout

// Where everything lies on the splash, in twips from its top-left corner.
namespace SplashLayout {

constexpr QRect Client{0, 0, 7815, 4455};
// The title's text starts at the top-left corner of its box.
constexpr QRect Title{1200, 2340, 6615, 1000};
constexpr QRect Logo{1200, 480, 1815, 1815};

} // namespace SplashLayout
