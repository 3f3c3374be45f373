// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QImage>
#include <QList>
#include <QRect>

// What a pop-up menu shows in a screenshot: its item rows, found as bands of
// dark text, and the separator lines between them.
class MenuLook
{
public:
    MenuLook(const QImage &shot, const QRect &menu);

    // One rectangle per line of text, top to bottom, round the text's ink.
    const QList<QRect> &rows() const { return m_rows; }
    // Whether a separator line lies between item row `above` and the next.
    bool separatorAfter(int above) const;
    // The menu's face: its commonest colour.
    QRgb background() const { return m_background; }

private:
    bool isLine(int y) const;

    QImage m_menu;
    QPoint m_origin;
    QRgb m_background;
    QList<QRect> m_rows;
};
