// SPDX-License-Identifier: GPL-3.0-or-later
// Placement of the boards and the tracker on the desktops people use: scaled,
// small, and two screens. Plain geometry; each row is one desktop.
#include "ui/twips.h"
#include "ui/boardplacement.h"

#include <QTest>

using namespace BoardPlacement;

namespace {

// A board as the window system sees it at 96 dpi: its client area below a
// menu bar, the grid ending well above the bottom bar.
constexpr int MenuBar = 22;

// Builds a Board whose size is the client area plus the menu bar. The designed point is moved up
// by the menu bar, so the client area lands on the designed twips. keepVisibleHeight is the menu
// bar plus 6000 twips, which is 400 px at 96 dpi (15 twips per pixel).
Board board(QPoint designedTwips)
{
    return {Twips::size(5295, 6495) + QSize(0, MenuBar),
            Twips::point(designedTwips.x(), designedTwips.y()) - QPoint(0, MenuBar), MenuBar + Twips::px(6000)};
}

// Tracker client size in twips; tests grow it by the desk's frame margins before placing it.
const QSize TrackerSize = Twips::size(4680, 2775);

// The tracker's wanted top-left keeps its designed twips offset from the enemy board, measured
// from the enemy frame. The menu bar height is added back because board() moved the designed point
// up by that much.
QPoint trackerWanted(const QRect &enemyFrame)
{
    return enemyFrame.topLeft() + Twips::point(TrackerTwips.x() - EnemyBoardTwips.x(), TrackerTwips.y() - EnemyBoardTwips.y())
           + QPoint(0, MenuBar);
}

// Where a board's outer frame would be at its designed place, before any placement adjusts it.
QRect designedFrame(const Board &b, const QMargins &frame)
{
    return QRect(b.designed, b.size).marginsAdded(frame);
}

// Text of a rectangle for failure messages, e.g. "370x280 at (270,200)".
QString where(const QRect &r)
{
    return QStringLiteral("%1x%2 at (%3,%4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Empty when `frame` lies on screen `expected` alone: inside it when it fits,
// otherwise its top-left on it and nothing on any other screen.
QString onOneScreen(const QList<QRect> &screens, int expected, const QRect &frame, const QString &name)
{
    // First rejects a frame that touches any other screen. It then requires the whole frame inside
    // the expected screen when it fits, or only its top-left when it is larger than the screen.
    const QRect &screen = screens[expected];
    for (int i = 0; i < screens.size(); ++i) {
        if (i != expected && screens[i].intersects(frame))
            return QStringLiteral("%1 %2 reaches onto screen %3").arg(name, where(frame)).arg(i);
    }
    const bool fits = frame.width() <= screen.width() && frame.height() <= screen.height();
    // For an oversized frame only the top-left can be required on screen; requiring full
    // containment would always fail.
    if (fits ? !screen.contains(frame) : !screen.contains(frame.topLeft()))
        return QStringLiteral("%1 %2 not on screen %3 %4").arg(name, where(frame)).arg(expected).arg(where(screen));
    return {};
}

} // namespace

class TestBoardPlacement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void desks_data();
    void desks();
    void frameWiderThanTheDesignedGap();
    void trackerNeverCoversAnotherWindowsCorner();
};

// Each row is a desktop: its screens, the index of the screen the game uses, the window system's
// frame margins, and whether the boards should land exactly at their designed places.
void TestBoardPlacement::desks_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<int>("reference");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<bool>("designedPlaces");

    // Scaled screens are smaller in device-independent pixels, and so are their frames.
    QTest::newRow("1920x1080") << QList<QRect>{{0, 0, 1920, 1080}} << 0 << QMargins(4, 24, 4, 4) << true;
    QTest::newRow("1920x1080 panel on top") << QList<QRect>{{0, 32, 1920, 1048}} << 0 << QMargins(4, 24, 4, 4) << true;
    QTest::newRow("1920x1080 at 150%") << QList<QRect>{{0, 0, 1280, 720}} << 0 << QMargins(3, 16, 3, 3) << true;
    // At 200% the 960x540 area is too small for the designed layout, so designedPlaces is false.
    QTest::newRow("1920x1080 at 200%") << QList<QRect>{{0, 0, 960, 540}} << 0 << QMargins(2, 12, 2, 2) << false;
    QTest::newRow("1366x768") << QList<QRect>{{0, 0, 1366, 740}} << 0 << QMargins(4, 24, 4, 4) << true;
    QTest::newRow("800x600") << QList<QRect>{{0, 0, 800, 600}} << 0 << QMargins(4, 24, 4, 4) << false;
    QTest::newRow("640x480") << QList<QRect>{{0, 0, 640, 480}} << 0 << QMargins(4, 24, 4, 4) << false;
    QTest::newRow("640x480 no frame") << QList<QRect>{{0, 0, 640, 480}} << 0 << QMargins() << false;
    // The second screen is only 768 tall beside a 1080-tall primary, leaving an uncovered area
    // below it that no window may reach into.
    const QList<QRect> deadZone{{0, 0, 1920, 1080}, {1920, 0, 1368, 768}};
    QTest::newRow("dead zone, on the primary") << deadZone << 0 << QMargins(4, 24, 4, 4) << true;
    QTest::newRow("dead zone, on the small one") << deadZone << 1 << QMargins(4, 24, 4, 4) << true;
    // The primary's origin is at x = 1368, so designed offsets must be taken from the reference
    // screen, not from (0,0).
    const QList<QRect> primaryRight{{1368, 0, 1920, 1080}, {0, 0, 1368, 768}};
    QTest::newRow("primary on the right") << primaryRight << 0 << QMargins(4, 24, 4, 4) << true;
    QTest::newRow("primary on the right at 200%") << QList<QRect>{{684, 0, 960, 540}, {0, 0, 684, 384}} << 0
                                                  << QMargins(2, 12, 2, 2) << false;
    // The reference screen (index 1) is the small one above the main screen; windows must not
    // spill down onto screen 0.
    QTest::newRow("small screen on top") << QList<QRect>{{0, 768, 1920, 1080}, {0, 0, 800, 600}} << 1
                                         << QMargins(4, 24, 4, 4) << false;
}

void TestBoardPlacement::desks()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(int, reference);
    QFETCH(QMargins, frame);
    QFETCH(bool, designedPlaces);

    const Desk desk{screens, reference, frame};
    const Board own = board(OwnBoardTwips), enemy = board(EnemyBoardTwips);
    const BoardFrames frames = placeBoards(desk, own, enemy);
    const QRect area = screens[reference];
    // The tracker is wanted at its designed offset from wherever the enemy board ended up, and
    // must avoid the corners of both board frames.
    const QRect tracker = placeTracker(desk, TrackerSize.grownBy(frame), trackerWanted(frames.enemy), frames.enemy,
                                       {frames.own, frames.enemy});

    // Checks stop at the first problem, so the failure message names one window.
    QString problem = onOneScreen(screens, reference, frames.own, QStringLiteral("own board"));
    if (problem.isEmpty())
        problem = onOneScreen(screens, reference, frames.enemy, QStringLiteral("enemy board"));
    if (problem.isEmpty())
        problem = onOneScreen(screens, reference, tracker, QStringLiteral("tracker"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // Three frames give three pairs; no two windows may share a top-left corner.
    const QList<QRect> all{frames.own, frames.enemy, tracker};
    for (int i = 0; i < all.size(); ++i) {
        for (int j = i + 1; j < all.size(); ++j)
            QVERIFY2(all[i].topLeft() != all[j].topLeft(), qPrintable(QStringLiteral("windows %1 and %2 both at %3")
                                                                           .arg(i).arg(j).arg(where(all[i]))));
    }

    const int boardWidth = frames.own.width();
    // Span from the own board's left frame edge to the enemy board's right frame edge at their
    // designed places. The +1 is needed because QRect::right() is inclusive.
    const int designedPairWidth = designedFrame(enemy, frame).right() - designedFrame(own, frame).left() + 1;
    // Only when the designed pair fits across the screen must the boards sit side by side on one
    // row.
    if (designedPairWidth <= area.width()) {
        QVERIFY2(frames.own.right() < frames.enemy.left(), qPrintable(where(frames.own) + " / " + where(frames.enemy)));
        QCOMPARE(frames.own.top(), frames.enemy.top());
        // The gap must stay under a quarter of a board's width, so the boards stay close rather
        // than being pushed to opposite edges.
        QVERIFY(frames.enemy.left() - frames.own.right() < boardWidth / 4); // side by side, not spread apart
    }

    // The enemy board's header and grid are on the screen in every case.
    QVERIFY2(area.contains(frames.enemy.topLeft()), qPrintable(where(frames.enemy)));
    QVERIFY2(frames.enemy.right() <= area.right(), qPrintable(where(frames.enemy)));
    // The board's top, plus the frame's title band, plus the header and grid height, must not pass
    // the area's bottom; bottom() + 1 converts the inclusive bottom edge.
    QVERIFY2(frames.enemy.top() + frame.top() + enemy.keepVisibleHeight <= area.bottom() + 1,
             qPrintable(where(frames.enemy)));

    if (designedPlaces) {
        // With the frame margins removed, each board's top-left is its designed offset from the
        // reference screen's origin.
        QCOMPARE(frames.own.marginsRemoved(frame).topLeft(), area.topLeft() + own.designed);
        QCOMPARE(frames.enemy.marginsRemoved(frame).topLeft(), area.topLeft() + enemy.designed);
    }
}

void TestBoardPlacement::frameWiderThanTheDesignedGap()
{
    // A frame thicker than half the gap between the boards would make them overlap.
    const Desk desk{{{0, 0, 1920, 1080}}, 0, QMargins(20, 30, 20, 20)};
    const BoardFrames frames = placeBoards(desk, board(OwnBoardTwips), board(EnemyBoardTwips));
    QVERIFY(!frames.own.intersects(frames.enemy));
    QCOMPARE(frames.own.top(), frames.enemy.top());
}

void TestBoardPlacement::trackerNeverCoversAnotherWindowsCorner()
{
    // Wanted exactly where the enemy board is, in a corner of the screen.
    const Desk desk{{{0, 0, 640, 480}}, 0, QMargins(4, 24, 4, 4)};
    // The enemy frame fills the bottom-right corner exactly: 270 + 370 = 640 and 200 + 280 = 480.
    const QRect enemy(QPoint(270, 200), QSize(370, 280));
    // Wanted exactly on the enemy's top-left, the tracker must move off that corner yet stay
    // inside the 640x480 screen.
    const QRect tracker = placeTracker(desk, TrackerSize.grownBy(desk.frame), enemy.topLeft(), enemy, {enemy});
    QVERIFY(tracker.topLeft() != enemy.topLeft());
    QVERIFY(desk.screens[0].contains(tracker));
}

QTEST_APPLESS_MAIN(TestBoardPlacement)
#include "test_boardplacement.moc"
