// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QColor>
#include <QRect>
#include <QWidget>

class QMenuBar;

// The yardstick: a bare Qt window of the own board's client size (353 × 433
// pixels) under a menu bar, whose client area repaints one cell-sized square
// on each press and release over it.
class BareWindow : public QWidget
{
public:
    static constexpr QSize ClientSize{353, 433};
    // The square that a press toggles: where the own board's cell E5 lies.
    static constexpr QRect Cell{152, 192, 33, 33};

    BareWindow();

    QWidget *clientArea() const { return m_client; }
    QMenuBar *menuBar() const { return m_menuBar; }

private:
    QMenuBar *m_menuBar;
    QWidget *m_client;
};
