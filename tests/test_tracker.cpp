// SPDX-License-Identifier: GPL-3.0-or-later
// The sunk-ship tracker: its boxes, and how they show and change the ticks of the game.
#include "ui/twips.h"
#include "ui/enemyboardwindow.h"
#include "ui/ownboardwindow.h"
#include "testsupport.h"
#include "ui/sunkshiptracker.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

// Qt Test cases for the tracker window that either board's fleet action opens. Each case builds
// its own Fixture, so no window or tick carries from one case to the next.
class TestTracker : public QObject
{
    Q_OBJECT

    struct Fixture : BothBoards {
        // Looks the window up through the flow on every call, so after closeTracker() it is
        // expected to find nothing (see ticksSurviveCloseAndReopenFromTheOtherBoard).
        SunkShipTracker *tracker() { return flow.existing<SunkShipTracker>(WindowId::Tracker); }
        void closeTracker()
        {
            tracker()->close();
            // The window only goes away once the pending deferred deletions have run, so the close
            // alone would leave tracker() still finding it.
            flushDeletes();
        }
        // The ships whose boxes are ticked, and those the game has sunk.
        QList<int> ticked()
        {
            QList<int> ships;
            // Walks the ships in ascending order, so the result can be compared directly with the
            // sorted lists in the data rows.
            for (int ship = 0; ship < Game::SunkFlagCount; ++ship) {
                if (tracker()->checkBox(ship)->isChecked())
                    ships << ship;
            }
            return ships;
        }
        QList<int> sunkInTheGame() const
        {
            QList<int> ships;
            for (int ship = 0; ship < Game::SunkFlagCount; ++ship) {
                if (game.shipSunk(ship))
                    ships << ship;
            }
            return ships;
        }
    };

private Q_SLOTS:
    void laidOutWithItsTenBoxes()
    {
        Fixture f;
        f.own->fleetAction()->trigger();
        SunkShipTracker *t = f.tracker();
        QVERIFY(t && t->isVisible());
        QCOMPARE(t->windowTitle(), QStringLiteral("BARCOS Y NAVES"));
        QCOMPARE(t->size(), Twips::size(4680, 2775));
        // The window offers a close button but no minimise button.
        QVERIFY(!(t->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(t->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(t->findChild<QLabel *>("Label1")->text(), QStringLiteral("-MI FLOTACION-"));
        QCOMPARE(t->findChild<QLabel *>("Label2")->text(), QStringLiteral("-SU FLOTACION-"));
        const QStringList captions{"(5) Portaaviones", "(4) Acorazado", "(3) Submarino", "(3) Submarino", "(2) Destructor"};
        // One row for each ship, the same in both fleets' panels.
        const QList<int> rowTops{120, 480, 840, 1200, 1560};
        QWidget *previous = nullptr;
        // Ten boxes: 0 to 4 sit in Frame1 and 5 to 9 in Frame2, named Check1 to Check10. For
        // example, ship 7 takes captions[2] "(3) Submarino" and row top 840, in Frame2.
        for (int ship = 0; ship < 10; ++ship) {
            QCheckBox *box = t->checkBox(ship);
            QCOMPARE(box->objectName(), QStringLiteral("Check%1").arg(ship + 1));
            QCOMPARE(box->text(), captions[ship % 5]);
            QCOMPARE(box->parentWidget()->objectName(), ship < 5 ? QStringLiteral("Frame1") : QStringLiteral("Frame2"));
            QCOMPARE(box->geometry(), Twips::rect(120, rowTops[ship % 5], 1935, 255));
            QVERIFY(!box->isChecked());
            // The focus chain runs through the boxes in ship order, across both frames.
            if (previous)
                QCOMPARE(previous->nextInFocusChain(), box);
            previous = box;
        }
        // Only box 5, the first box of Frame2, is checked for white text.
        QCOMPARE(t->checkBox(5)->palette().color(QPalette::WindowText), QColor(Qt::white));
    }

    // Ticks made in the game before the tracker opens and ticks made in its
    // boxes: the boxes show them and the game keeps them, across a close and
    // a reopening from the other board.
    void ticksSurviveCloseAndReopenFromTheOtherBoard_data()
    {
        QTest::addColumn<QList<int>>("inTheGame");
        QTest::addColumn<QList<int>>("clicked");
        QTest::addColumn<QList<int>>("sunk");
        QTest::newRow("ticked in the boxes") << QList<int>{} << QList<int>{2, 7} << QList<int>{2, 7};
        QTest::newRow("the two submarines are independent") << QList<int>{} << QList<int>{3, 8} << QList<int>{3, 8};
        QTest::newRow("opens from the flags") << QList<int>{1, 9} << QList<int>{} << QList<int>{1, 9};
        // The flags set before opening and the boxes clicked add up: {0, 5} with {4, 9} gives {0,
        // 4, 5, 9}.
        QTest::newRow("both") << QList<int>{0, 5} << QList<int>{4, 9} << QList<int>{0, 4, 5, 9};
    }

    void ticksSurviveCloseAndReopenFromTheOtherBoard()
    {
        QFETCH(QList<int>, inTheGame);
        QFETCH(QList<int>, clicked);
        QFETCH(QList<int>, sunk);
        Fixture f;
        // The flags are set before the tracker exists, so the window must read the game when it
        // opens.
        for (int ship : inTheGame)
            f.game.setShipSunk(ship, true);
        f.own->fleetAction()->trigger();
        QCOMPARE(f.ticked(), inTheGame);
        for (int ship : clicked)
            f.tracker()->checkBox(ship)->click();
        f.closeTracker();
        // The closed window is gone, so the enemy board's action below has to build a new one that
        // shows only what the game kept.
        QVERIFY(!f.tracker());
        QCOMPARE(f.sunkInTheGame(), sunk);
        f.enemy->fleetAction()->trigger();
        QCOMPARE(f.ticked(), sunk);
    }

    void bothMenusShowTheOneWindow()
    {
        Fixture f;
        f.own->fleetAction()->trigger();
        SunkShipTracker *first = f.tracker();
        f.enemy->fleetAction()->trigger();
        // Both boards' actions lead to the same single window, not one window each.
        QCOMPARE(f.tracker(), first);
    }

    void ticksReachTheGameAsTheyAreMade()
    {
        Fixture f;
        f.own->fleetAction()->trigger();
        f.tracker()->checkBox(0)->click();
        QVERIFY(f.game.shipSunk(0));
        f.enemy->fleetAction()->trigger();
        QVERIFY(f.tracker()->checkBox(0)->isChecked());
        // Unticking clears the flag at once; the tick made again afterwards is still in the game
        // after the close.
        f.tracker()->checkBox(0)->click();
        QVERIFY(!f.game.shipSunk(0));
        f.tracker()->checkBox(0)->click();
        f.closeTracker();
        QVERIFY(f.game.shipSunk(0));
    }

    void showsTheGameWhileOpen()
    {
        Fixture f;
        f.own->fleetAction()->trigger();
        f.tracker()->checkBox(4)->click();
        // A change made in the game while the window is open shows in its box without any click.
        f.game.setShipSunk(6, true);
        QVERIFY(f.tracker()->checkBox(6)->isChecked());
        QCOMPARE(f.ticked(), QList<int>({4, 6}));
        // After the reset, no box is expected to be ticked.
        f.game.reset(-1, -1);
        QCOMPARE(f.ticked(), QList<int>());
    }
};

QTEST_MAIN(TestTracker)
#include "test_tracker.moc"
