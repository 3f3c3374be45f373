// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the end-to-end tests look for on the screen, whatever the desk: the
// windows' titles, where the program puts things (in twips, scaled by Qt's
// scale factor to device pixels), the colours of a board's header, and the
// checks the tests share. A check returns what is wrong, or nothing.
#include "boardonscreen.h"
#include "desktop.h"
#include "ui/boardlayout.h"
#include "ui/twips.h"
#include "ui/windowtitles.h"

#include <QColor>
#include <QImage>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTest>

// Fails the test step with the check's own words.
#define CHECK(problem)                                                                                                 \
    do {                                                                                                               \
        const QString problem_ = (problem);                                                                            \
        QVERIFY2(problem_.isEmpty(), qPrintable(problem_));                                                            \
    } while (false)

namespace GameOnScreen {

const QString CountryTitle = WindowTitle::country();
const QString OwnTitle = WindowTitle::ownBoard();
const QString EnemyTitle = WindowTitle::enemyBoard();
const QString TrackerTitle = WindowTitle::tracker();
const QString MessageTitle = WindowTitle::program();
const QString AboutTitle = WindowTitle::about();

// The caption's background on each board.
const QColor OwnCaption(0, 192, 192);
const QColor EnemyCaption(0, 128, 128);

// Client areas and places, in twips.
constexpr QSize SplashSize = SplashLayout::Client.size();
constexpr QSize CountrySize = CountryLayout::Client.size();
constexpr QRect CountryPlayButton = CountryLayout::PlayButton; // "¡JUGAR!"
// Where the boards' client areas stand when the pair fits the screen.
constexpr QPoint OwnBoardPlace = BoardLayout::OwnBoardPlace;
constexpr QPoint EnemyBoardPlace = BoardLayout::EnemyBoardPlace;
constexpr QSize TrackerSize = TrackerLayout::Client.size();
// The tracker's client area over the enemy board's, from its top-left corner.
constexpr QPoint TrackerOverEnemy = BoardLayout::TrackerPlace - BoardLayout::EnemyBoardPlace;

inline QPoint scaled(QPoint twips, int scale)
{
    return Twips::point(twips.x(), twips.y()) * scale;
}

inline QSize scaled(QSize twips, int scale)
{
    return Twips::size(twips.width(), twips.height()) * scale;
}

inline QRect scaled(const QRect &twips, int scale)
{
    return {scaled(twips.topLeft(), scale), scaled(twips.size(), scale)};
}

// Check box n (1 to 10) of the tracker, its box without its caption, in its
// client area: in its fleet's panel (at 120 or 2400, 480), one row every 360.
inline QRect trackerBoxRect(int n, int scale)
{
    return scaled(TrackerLayout::tickSquare((n - 1) / 5, (n - 1) % 5), scale);
}

inline QString where(const QRect &r)
{
    return QStringLiteral("%1x%2 at (%3,%4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

inline QString sizeName(const QSize &s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// The black outline round a cell of the grid: the middle of each of its four
// sides.
inline QString expectBlackOutline(const QImage &shot, const QRect &cell)
{
    for (const QPoint at : {QPoint(cell.center().x(), cell.top()), QPoint(cell.left(), cell.center().y()),
                            QPoint(cell.center().x(), cell.bottom()), QPoint(cell.right(), cell.center().y())}) {
        if (!sameColour(shot.pixel(at), Qt::black, 40))
            return QStringLiteral("the grid line shows %1 at (%2,%3), expected black")
                .arg(describe(shot.pixel(at))).arg(at.x()).arg(at.y());
    }
    return {};
}

constexpr int LookTimeoutMs = 5000;
// How long nothing must happen for a click that should do nothing.
constexpr int QuietMs = 700;

using Cell = std::pair<int, int>; // row 0..9 (A..J), column 1..10
using Marks = QMap<Cell, Look>;

inline QString cellName(const Cell &cell)
{
    return QChar(u'A' + cell.first) + QString::number(cell.second);
}

// Waits until every cell of `marks` shows its look on `board`; else says
// which cell does not.
inline QString expectLooks(const Desktop &desktop, const BoardOnScreen &board, const QString &name,
                           const Marks &marks, const QImage &sea)
{
    QString problem;
    Desktop::waitUntil(
        [&] {
            problem.clear();
            // Judged where the board stands as the screen is taken: a slow
            // program may still move a board a little after it first appears.
            const BoardOnScreen now(board.window(), desktop.clientRect(board.window()), board.scale());
            const QImage shot = desktop.screenshot();
            for (auto it = marks.cbegin(); it != marks.cend() && problem.isEmpty(); ++it) {
                QString seen;
                if (!now.shows(shot, it.key().first, it.key().second, it.value(), sea, &seen))
                    problem = QStringLiteral("%1 %2: expected %3, saw %4")
                                  .arg(name, cellName(it.key()), lookName(it.value()), seen);
            }
            return problem.isEmpty();
        },
        LookTimeoutMs);
    return problem;
}

} // namespace GameOnScreen
