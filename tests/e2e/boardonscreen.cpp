// SPDX-License-Identifier: GPL-3.0-or-later
#include "boardonscreen.h"

#include "ui/boardlayout.h"
#include "ui/twips.h"

#include <array>

namespace {

// Both boards' client area, below the menu bar.
const QSize ClientSize = Twips::rect(BoardLayout::Client).size();

const QColor ColourShip(64, 64, 64);
const QColor ColourMiss(255, 255, 255);
const QColor ColourHit(255, 0, 0);

} // namespace

QString lookName(Look look)
{
    switch (look) {
    case Look::Sea: return QStringLiteral("sea");
    case Look::Ship: return QStringLiteral("ship (64,64,64)");
    case Look::Miss: return QStringLiteral("miss (255,255,255)");
    case Look::Hit: return QStringLiteral("hit (255,0,0)");
    }
    return {};
}

// The client area is the bottom of clientWindow, as tall as the layout's client size times the
// scale, and the menu bar is what lies above: with clientWindow from y 100 to 599 and a scaled
// height of 450, the area starts at 150 and the menu bar is 50 tall.
BoardOnScreen::BoardOnScreen(XWindow window, const QRect &clientWindow, int scale) : m_window(window), m_scale(scale)
{
    const QSize size = ClientSize * scale;
    m_area = QRect(QPoint(clientWindow.left(), clientWindow.bottom() + 1 - size.height()), size);
    m_menuBar = QRect(clientWindow.topLeft(), QSize(clientWindow.width(), m_area.top() - clientWindow.top()));
}

QRect BoardOnScreen::cell(int row, int column) const
{
    // The layout counts columns from 0, the callers from 1.
    return placed(Twips::rect(BoardLayout::cell(row, column - 1)));
}

QRect BoardOnScreen::placed(const QRect &twips) const
{
    // The rectangle is scaled, then moved to the client area's corner: (10,20,5,5) at scale 2 with
    // the area at (100,150) becomes (120,190,10,10).
    return QRect(twips.topLeft() * m_scale, twips.size() * m_scale).translated(m_area.topLeft());
}

QRect BoardOnScreen::grid() const
{
    return placed(Twips::rect(BoardLayout::Grid));
}

QRect BoardOnScreen::flagBox() const
{
    return placed(Twips::rect(BoardLayout::FlagBox));
}

QRect BoardOnScreen::caption() const
{
    return placed(Twips::rect(BoardLayout::Caption));
}

QRect BoardOnScreen::gameButton() const
{
    return placed(Twips::rect(BoardLayout::GameButton));
}

QRect BoardOnScreen::continueButton() const
{
    return placed(Twips::rect(BoardLayout::Continue));
}

QPoint BoardOnScreen::firstMenuEntry() const
{
    // The point lies 15 pixels in from the menu bar's left edge, on its middle line, with no
    // scaling.
    return {m_menuBar.left() + 15, m_menuBar.center().y()};
}

// Every probe must match: the centre and four points 8 pixels off diagonally. The sea is compared
// with the background picture at the same place in the client area, within 3; the other looks with
// fixed colours, within the default 2. The first mismatch writes its colour and position to `seen`
// and ends the check.
bool BoardOnScreen::shows(const QImage &shot, int row, int column, Look look, const QImage &sea, QString *seen) const
{
    const QPoint centre = cellCentre(row, column);
    const std::array<QPoint, 5> probes{centre, centre + QPoint(-8, -8), centre + QPoint(8, -8),
                                       centre + QPoint(-8, 8), centre + QPoint(8, 8)};
    for (const QPoint &at : probes) {
        const QRgb pixel = shot.pixel(at);
        bool match = false;
        switch (look) {
        case Look::Sea: match = sameColour(pixel, sea.pixel(at - m_area.topLeft()), 3); break;
        case Look::Ship: match = sameColour(pixel, ColourShip); break;
        case Look::Miss: match = sameColour(pixel, ColourMiss); break;
        case Look::Hit: match = sameColour(pixel, ColourHit); break;
        }
        if (!match) {
            if (seen) {
                *seen = QStringLiteral("%1 at (%2,%3)").arg(describe(pixel)).arg(at.x()).arg(at.y());
                if (look == Look::Sea)
                    *seen += QStringLiteral(" where the sea is %1").arg(describe(sea.pixel(at - m_area.topLeft())));
            }
            return false;
        }
    }
    return true;
}

// Each channel may differ by at most the tolerance; alpha is not compared.
bool sameColour(QRgb seen, const QColor &wanted, int tolerance)
{
    return qAbs(qRed(seen) - wanted.red()) <= tolerance && qAbs(qGreen(seen) - wanted.green()) <= tolerance
           && qAbs(qBlue(seen) - wanted.blue()) <= tolerance;
}

QString describe(QRgb colour)
{
    return QStringLiteral("(%1,%2,%3)").arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour));
}

double seaShare(const QImage &shot, const QRect &rect, const QPoint &clientOrigin, const QImage &sea)
{
    int like = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            like += sameColour(shot.pixel(x, y), sea.pixel(QPoint(x, y) - clientOrigin), 6);
    }
    // An empty rectangle gives 0 rather than a division by zero; the sea picture is indexed by the
    // screen position less clientOrigin, within 6.
    return rect.isEmpty() ? 0.0 : double(like) / (rect.width() * rect.height());
}

int darkPixels(const QImage &shot, const QRect &rect)
{
    int dark = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            dark += qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80;
        }
    }
    return dark;
}
