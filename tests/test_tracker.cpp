// SPDX-License-Identifier: GPL-3.0-or-later
// The sunk-ship tracker: its boxes, when it reads the flags and when it writes them.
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
        Fixture() { enemy->setEnabled(true); }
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
        for (int n = 1; n <= 10; ++n) {
            QCheckBox *box = t->checkBox(n);
            QCOMPARE(box->objectName(), QStringLiteral("Check%1").arg(n));
            QCOMPARE(box->text(), captions[(n - 1) % 5]);
            QCOMPARE(box->parentWidget()->objectName(), n <= 5 ? QStringLiteral("Frame1") : QStringLiteral("Frame2"));
            QCOMPARE(box->geometry(), Twips::rect(120, rowTops[(n - 1) % 5], 1935, 255));
            QVERIFY(!box->isChecked());
            if (previous)
                QCOMPARE(previous->nextInFocusChain(), box);
            previous = box;
        }
        QCOMPARE(t->checkBox(6)->palette().color(QPalette::WindowText), QColor(Qt::white));
    }

    void ticksSurviveCloseAndReopenFromTheOtherBoard()
    {
        Fixture f;
        f.own->fleetAction()->trigger();
        f.tracker()->checkBox(3)->click();
        f.tracker()->checkBox(8)->click();
        f.closeTracker();
        QVERIFY(!f.tracker());
        f.enemy->fleetAction()->trigger();
        for (int n = 1; n <= 10; ++n)
            QCOMPARE(f.tracker()->checkBox(n)->isChecked(), n == 3 || n == 8);
    }

    void bothMenusShowTheOneWindow()
    {
        Fixture f;
        f.own->fleetAction()->trigger();
        SunkShipTracker *first = f.tracker();
        f.enemy->fleetAction()->trigger();
        QCOMPARE(f.tracker(), first);
    }

    void ticksReachTheFlagsOnlyAtClose()
    {
        Fixture f;
        f.own->fleetAction()->trigger();
        f.tracker()->checkBox(1)->click();
        QVERIFY(!f.state.shipSunk(1));
        // "Flota" while open does not re-read the flags.
        f.enemy->fleetAction()->trigger();
        QVERIFY(f.tracker()->checkBox(1)->isChecked());
        f.closeTracker();
        QVERIFY(f.state.shipSunk(1));
    }

    void theTwoSubmarinesAreIndependent()
    {
        Fixture f;
        f.own->fleetAction()->trigger();
        f.tracker()->checkBox(4)->click();
        f.tracker()->checkBox(9)->click();
        f.closeTracker();
        QVERIFY(!f.state.shipSunk(3));
        QVERIFY(f.state.shipSunk(4));
        QVERIFY(!f.state.shipSunk(8));
        QVERIFY(f.state.shipSunk(9));
    }

    void opensFromTheFlags()
    {
        Fixture f;
        f.state.shipSunk(2) = true;
        f.state.shipSunk(10) = true;
        f.enemy->fleetAction()->trigger();
        for (int n = 1; n <= 10; ++n)
            QCOMPARE(f.tracker()->checkBox(n)->isChecked(), n == 2 || n == 10);
    }
};

QTEST_MAIN(TestTracker)
#include "test_tracker.moc"
