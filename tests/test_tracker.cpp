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

class TestTracker : public QObject
{
    Q_OBJECT

    struct Fixture : BothBoards {
        SunkShipTracker *tracker() { return flow.existing<SunkShipTracker>(WindowId::Tracker); }
        void closeTracker()
        {
            tracker()->close();
            flushDeletes();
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
        QVERIFY(!(t->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(t->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(t->findChild<QLabel *>("Label1")->text(), QStringLiteral("-MI FLOTACION-"));
        QCOMPARE(t->findChild<QLabel *>("Label2")->text(), QStringLiteral("-SU FLOTACION-"));
        const QStringList captions{"(5) Portaaviones", "(4) Acorazado", "(3) Submarino", "(3) Submarino", "(2) Destructor"};
        // One row for each ship, the same in both fleets' panels.
        const QList<int> rowTops{120, 480, 840, 1200, 1560};
        QWidget *previous = nullptr;
        for (int ship = 0; ship < 10; ++ship) {
            QCheckBox *box = t->checkBox(ship);
            QCOMPARE(box->objectName(), QStringLiteral("Check%1").arg(ship + 1));
            QCOMPARE(box->text(), captions[ship % 5]);
            QCOMPARE(box->parentWidget()->objectName(), ship < 5 ? QStringLiteral("Frame1") : QStringLiteral("Frame2"));
            QCOMPARE(box->geometry(), Twips::rect(120, rowTops[ship % 5], 1935, 255));
            QVERIFY(!box->isChecked());
            if (previous)
                QCOMPARE(previous->nextInFocusChain(), box);
            previous = box;
        }
        QCOMPARE(t->checkBox(5)->palette().color(QPalette::WindowText), QColor(Qt::white));
    }

    void ticksSurviveCloseAndReopenFromTheOtherBoard()
    {
        Fixture f;
        f.own->fleetAction()->trigger();
        f.tracker()->checkBox(2)->click();
        f.tracker()->checkBox(7)->click();
        f.closeTracker();
        QVERIFY(!f.tracker());
        f.enemy->fleetAction()->trigger();
        for (int ship = 0; ship < 10; ++ship)
            QCOMPARE(f.tracker()->checkBox(ship)->isChecked(), ship == 2 || ship == 7);
    }

    void bothMenusShowTheOneWindow()
    {
        Fixture f;
        f.own->fleetAction()->trigger();
        SunkShipTracker *first = f.tracker();
        f.enemy->fleetAction()->trigger();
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
        f.game.setShipSunk(6, true);
        QVERIFY(f.tracker()->checkBox(6)->isChecked());
        f.game.reset(-1, -1);
        for (int ship = 0; ship < 10; ++ship)
            QVERIFY(!f.tracker()->checkBox(ship)->isChecked());
    }

    void theTwoSubmarinesAreIndependent()
    {
        Fixture f;
        f.own->fleetAction()->trigger();
        f.tracker()->checkBox(3)->click();
        f.tracker()->checkBox(8)->click();
        f.closeTracker();
        QVERIFY(!f.game.shipSunk(2));
        QVERIFY(f.game.shipSunk(3));
        QVERIFY(!f.game.shipSunk(7));
        QVERIFY(f.game.shipSunk(8));
    }

    void opensFromTheFlags()
    {
        Fixture f;
        f.game.setShipSunk(1, true);
        f.game.setShipSunk(9, true);
        f.enemy->fleetAction()->trigger();
        for (int ship = 0; ship < 10; ++ship)
            QCOMPARE(f.tracker()->checkBox(ship)->isChecked(), ship == 1 || ship == 9);
    }
};

QTEST_MAIN(TestTracker)
#include "test_tracker.moc"
