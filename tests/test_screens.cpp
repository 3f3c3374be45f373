// SPDX-License-Identifier: GPL-3.0-or-later
// Two screens, the primary on the right of a smaller one (a dead zone below
// it): the boards and the tracker open together on the country window's screen.
#include "ui/countrywindow.h"
#include "testsupport.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

// The tests assume the layout that initTestCase checks: exactly two screens, with the primary's
// left edge at 1368.
class TestScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void boardsOpenWhereTheCountryWindowIs_data();
    void boardsOpenWhereTheCountryWindowIs();
    void openTrackerFollowsTheBoardsOfANewGame();
};

void TestScreens::initTestCase()
{
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().left(), 1368);
}

void TestScreens::boardsOpenWhereTheCountryWindowIs_data()
{
    QTest::addColumn<int>("screen");
    QTest::newRow("primary, on the right") << 0;
    QTest::newRow("moved to the small screen") << 1;
}

void TestScreens::boardsOpenWhereTheCountryWindowIs()
{
    QFETCH(int, screen);
    const QRect area = QGuiApplication::screens().at(screen)->availableGeometry();
    GameRun game;
    // show returns a plain QWidget, so it is cast to reach playButton.
    auto *country = static_cast<CountryWindow *>(game.flow.show(WindowId::Country));
    // Only the row for the small screen moves the window. Row 0 leaves it where it opened.
    if (screen != 0)
        country->move(area.center() - QPoint(country->width() / 2, country->height() / 2));
    country->activateWindow();
    // The test waits for activation so that the screen check and the click act on the window where
    // it really is.
    QVERIFY(QTest::qWaitForWindowActive(country));
    QCOMPARE(country->screen(), QGuiApplication::screens().at(screen));

    QTest::mouseClick(country->playButton(), Qt::LeftButton);
    // flushDeletes runs before the lookups, so existing() sees the windows left after the click.
    flushDeletes();
    QWidget *own = game.flow.existing(WindowId::OwnBoard);
    QWidget *enemy = game.flow.existing(WindowId::EnemyBoard);
    QVERIFY(own && enemy);
    QWidget *tracker = game.flow.show(WindowId::Tracker);

    // All three windows must sit wholly inside the available area of the country window's screen.
    // The object name labels any failure.
    for (QWidget *w : {own, enemy, tracker})
        QVERIFY2(area.contains(w->frameGeometry()), qPrintable(w->objectName()));
    // The boards sit side by side, own on the left, sharing a top edge.
    QVERIFY(own->frameGeometry().right() < enemy->frameGeometry().left());
    QCOMPARE(own->y(), enemy->y());
    // The tracker has a place of its own, yet overlaps the enemy board.
    QVERIFY(tracker->pos() != enemy->pos() && tracker->pos() != own->pos());
    // Over the enemy board, at its own place.
    QVERIFY(enemy->frameGeometry().intersects(tracker->frameGeometry()));

    // "VOLVER A JUGAR" brings the country window back on the boards' screen.
    enemy->setEnabled(true);
    // The enemy board must be active before the click on its cmdGame button.
    enemy->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(enemy));
    QTest::mouseClick(enemy->findChild<QPushButton *>(QStringLiteral("cmdGame")), Qt::LeftButton);
    QWidget *again = game.flow.existing(WindowId::Country);
    QVERIFY(again && again->isVisible());
    QVERIFY(area.contains(again->frameGeometry()));
}

void TestScreens::openTrackerFollowsTheBoardsOfANewGame()
{
    // A game on the primary screen with the tracker open; the next one is
    // started from the small screen.
    const QRect small = QGuiApplication::screens().at(1)->availableGeometry();
    GameRun game;
    auto *country = static_cast<CountryWindow *>(game.flow.show(WindowId::Country));
    QTest::mouseClick(country->playButton(), Qt::LeftButton);
    flushDeletes();
    QWidget *tracker = game.flow.show(WindowId::Tracker);
    // The tracker opens first on the primary screen, where the first game's boards are.
    QCOMPARE(tracker->screen(), QGuiApplication::primaryScreen());

    country = static_cast<CountryWindow *>(game.flow.show(WindowId::Country));
    // The window is centred on the small screen, so the next game's boards should open there.
    country->move(small.center() - QPoint(country->width() / 2, country->height() / 2));
    country->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(country));
    QTest::mouseClick(country->playButton(), Qt::LeftButton);
    flushDeletes();

    QWidget *enemy = game.flow.existing(WindowId::EnemyBoard);
    QVERIFY(enemy && small.contains(enemy->frameGeometry()));
    // The same tracker widget stays open and moves. It is not made anew.
    QCOMPARE(game.flow.existing(WindowId::Tracker), tracker);
    // QTRY_VERIFY2 retries until the tracker's frame lies inside the small screen, and prints its
    // geometry if it never does.
    QTRY_VERIFY2(small.contains(tracker->frameGeometry()), qPrintable(QDebug::toString(tracker->frameGeometry())));
    QVERIFY(enemy->frameGeometry().intersects(tracker->frameGeometry()));
}

QTEST_MAIN(TestScreens)
#include "test_screens.moc"
