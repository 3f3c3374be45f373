// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "desktop.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

// What a cell can show on the screen. Water and Cleared both show the sea.
enum class Look { Sea, Ship, Miss, Hit };
QString lookName(Look look);

// Where the parts of a board window lie on the screen, and what its cells
// show in a screenshot. Places come from the board's layout in twips,
// measured from its client area, the part below the menu bar.
class BoardOnScreen
{
public:
    BoardOnScreen() = default;
    // `clientWindow`: the window's own area on the screen, menu bar included;
    // `scale`: device pixels per pixel of the layout (Qt's scale factor).
    BoardOnScreen(XWindow window, const QRect &clientWindow, int scale = 1);

    XWindow window() const { return m_window; }
    int scale() const { return m_scale; }
    QRect clientArea() const { return m_area; }
    QRect menuBar() const { return m_menuBar; }
    // The window's own area, menu bar and client area.
    QRect ownArea() const { return m_menuBar.united(m_area); }

    // Row 0 to 9 (A to J), column 1 to 10 as the player counts them.
    QRect cell(int row, int column) const;
    QPoint cellCentre(int row, int column) const { return cell(row, column).center(); }
    // The grid with its headers, from their outer lines.
    QRect grid() const;
    QRect flagBox() const;
    QRect caption() const;
    QRect gameButton() const;
    QRect continueButton() const;
    // The first entry of the menu bar, "Flota" on both boards.
    QPoint firstMenuEntry() const;

    // True when the cell shows `look` at its centre and four points round it;
    // `sea` is the board's background picture, which shows through water.
    bool shows(const QImage &shot, int row, int column, Look look, const QImage &sea, QString *seen = nullptr) const;

private:
    // A rectangle of the client area's layout, in twips, on the screen.
    QRect placed(const QRect &twips) const;

    XWindow m_window = 0;
    int m_scale = 1;
    QRect m_area;
    QRect m_menuBar;
};

// Colour checks on screenshots.
bool sameColour(QRgb seen, const QColor &wanted, int tolerance = 2);
QString describe(QRgb colour);
// The share of the pixels in `rect` that look like the sea picture behind them.
double seaShare(const QImage &shot, const QRect &rect, const QPoint &clientOrigin, const QImage &sea);
// Pixels darker than a grey of 80: black text.
int darkPixels(const QImage &shot, const QRect &rect);
