// SPDX-License-Identifier: GPL-3.0-or-later
#include "menulook.h"

#include <QHash>

namespace {

bool isInk(QRgb p)
{
    return qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100;
}

bool differs(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) > 24;
}

} // namespace

MenuLook::MenuLook(const QImage &shot, const QRect &menu) : m_menu(shot.copy(menu)), m_origin(menu.topLeft())
{
    // The menu's face is its commonest colour.
    QHash<QRgb, int> counts;
    for (int y = 0; y < m_menu.height(); ++y) {
        for (int x = 0; x < m_menu.width(); ++x)
            ++counts[m_menu.pixel(x, y)];
    }
    m_background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            m_background = it.key();
        }
    }

    // Lines of text: runs of rows with ink, where a gap of a row or two
    // (between an accent and its letter) does not end the run.
    QRect band;
    int gap = 0;
    for (int y = 2; y < m_menu.height() - 2; ++y) {
        int left = -1, right = -1;
        for (int x = 2; x < m_menu.width() - 2; ++x) {
            if (isInk(m_menu.pixel(x, y))) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        if (left >= 0) {
            const QRect ink(QPoint(left, y), QPoint(right, y));
            band = band.isNull() ? ink : band.united(ink);
            gap = 0;
        } else if (!band.isNull() && ++gap > 2) {
            m_rows << band.translated(menu.topLeft());
            band = QRect();
        }
    }
    if (!band.isNull())
        m_rows << band.translated(menu.topLeft());
}

bool MenuLook::separatorAfter(int above) const
{
    if (above < 0 || above + 1 >= m_rows.size())
        return false;
    for (int y = m_rows[above].bottom() + 1; y < m_rows[above + 1].top(); ++y) {
        if (isLine(y - m_origin.y()))
            return true;
    }
    return false;
}

bool MenuLook::isLine(int y) const
{
    // A separator: a light line across most of the menu's width, no text.
    int marked = 0;
    const int from = 4, to = m_menu.width() - 5;
    for (int x = from; x <= to; ++x) {
        const QRgb p = m_menu.pixel(x, y);
        if (isInk(p))
            return false;
        marked += differs(p, m_background);
    }
    return to > from && marked * 10 >= (to - from + 1) * 6;
}
