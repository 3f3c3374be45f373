// SPDX-License-Identifier: GPL-3.0-or-later
// The own board as the player meets it: the instructions panel, placing the
// fleet, "JUGAR", marking shots and the close question.
#include "ui/twips.h"
#include "ui/enemyboardwindow.h"
#include "ui/ownboardwindow.h"
#include "testsupport.h"

#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// The first `count` cells in reading order.
QList<CellAddress> firstCells(int count)
{
    // The loop never runs for a count of zero or below, so the list is then empty; each index goes
    // through CellAddress::fromReadingOrder, so the cells come in the same order every time.
    QList<CellAddress> cells;
    for (int i = 0; i < count; ++i)
        cells << CellAddress::fromReadingOrder(i);
    return cells;
}

} // namespace

// Tests the own board window through a GameRun fixture, with real mouse clicks where a player
// would click: the instructions panel and its texts, JUGAR turning on only at exactly 17 ship
// cells, the fleet question and its answers, marking shots in play, and the close question with
// both answers.
class TestOwnBoard : public QObject
{
    Q_OBJECT

    struct Fixture : GameRun {
        // Opened by the flow for WindowId::OwnBoard; the cast holds only as long as the flow
        // returns an OwnBoardWindow for that id.
        OwnBoardWindow *board = nullptr;
        // By default it clicks "cmdContinue" so that cells take clicks; tests of the panel itself
        // pass false.
        Fixture(bool pastInstructions = true)
        {
            board = static_cast<OwnBoardWindow *>(flow.show(WindowId::OwnBoard));
            if (pastInstructions)
                QTest::mouseClick(board->findChild<QPushButton *>(QStringLiteral("cmdContinue")), Qt::LeftButton);
        }
        QPushButton *jugar() const { return board->gameButton(); }
        void place(int count) { place(firstCells(count)); }
        void place(const QList<CellAddress> &cells)
        {
            // Each click toggles its cell, so a cell listed twice ends up as water again, as the
            // click on {0, 0} in jugarEnabledExactlyAtSeventeen shows.
            for (CellAddress at : cells)
                clickCell(board->grid(), at);
        }
        // The question a fleet against the rules raises, open over the board.
        QMessageBox *fleetQuestion() const { return board->findChild<QMessageBox *>(); }
    };

private Q_SLOTS:
    // Its own parts; what both boards share is in test_boards.
    void opensWithTheInstructionsAndHelp()
    {
        Fixture f(false);
        QVERIFY(f.board->instructionsPanel()->isVisible());
        QCOMPARE(f.board->helpAction()->text(), QStringLiteral("Ver la Ayuda"));
        QCOMPARE(f.board->helpAction()->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(f.board->aboutAction()->text(), QStringLiteral("Acerca de Ondamar"));
    }

    void instructionsReadToTheCharacter()
    {
        Fixture f(false);
        auto text = [&](const char *name) { return f.board->findChild<QLabel *>(name)->text(); };
        QCOMPARE(text("Label3"), QStringLiteral("-INSTRUCCIONES-"));
        QCOMPARE(text("lblMessege"), QStringLiteral("\"POSICIONE SUS BARCOS\"."));
        QCOMPARE(text("Label1"), QStringLiteral("-HAGA CLIC EN CADA CUADRO PARA QUE SE OSCUREZCAN Y TOMEN FORMA DE BARCOS."));
        QCOMPARE(text("Label4"),
                 QStringLiteral("-DEBEN SER 17 CUADROS DISTRIBUIDOS EN BARCOS DE 2, 3, 3, 4 y 5  CUADROS."));
        QCOMPARE(text("Label25"), QStringLiteral("-LOS BARCOS NO DEBEN ESTAR JUNTOS DE FORMA ADYACENTE."));
        QCOMPARE(text("Label26"),
                 QStringLiteral("-LOS BARCOS NO DEBEN ESTAR EN POSICIÓN DE FORMA DIAGONAL, SOLO VERTICAL Y HORIZONTAL."));
        QCOMPARE(text("Label2"), QStringLiteral("-HAGA CLIC EN EL BOTÓN: \"JUGAR\"."));
        // Counts every QLabel under the panel, so a label added or removed there fails even when
        // the seven texts above still match.
        QCOMPARE(f.board->instructionsPanel()->findChildren<QLabel *>().size(), 7);
    }

    void panelBlocksCellsUntilContinuar()
    {
        Fixture f(false);
        // A real click at a cell's place lands on the panel, not the cell.
        const QPoint cellInClient = BoardGrid::cellRect({3, 2}).center() + f.board->grid()->pos();
        QWidget *hit = f.board->clientArea()->childAt(cellInClient);
        QVERIFY(hit);
        QVERIFY(hit == f.board->instructionsPanel() || f.board->instructionsPanel()->isAncestorOf(hit));
        // The point is mapped into the hit widget's coordinates, so the click lands where a real
        // one would.
        QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(f.board->clientArea(), cellInClient));
        QCOMPARE(f.board->grid()->mark({3, 2}), Mark::Water);
        QCOMPARE(f.board->shipCount(), 0);

        QTest::mouseClick(f.board->findChild<QPushButton *>(QStringLiteral("cmdContinue")), Qt::LeftButton);
        QVERIFY(!f.board->instructionsPanel()->isVisible());
        // With the panel hidden, the same point now reaches the grid itself.
        QCOMPARE(f.board->clientArea()->childAt(cellInClient), f.board->grid());
    }

    void jugarEnabledExactlyAtSeventeen()
    {
        Fixture f;
        f.place(16);
        QCOMPARE(f.board->shipCount(), 16);
        QVERIFY(!f.jugar()->isEnabled());
        clickCell(f.board->grid(), firstCells(17).last());
        QCOMPARE(f.board->shipCount(), 17);
        QVERIFY(f.jugar()->isEnabled());
        // An 18th cell turns JUGAR off again: it is on only at 17, not at 17 or more.
        clickCell(f.board->grid(), {5, 4});
        QCOMPARE(f.board->shipCount(), 18);
        QVERIFY(!f.jugar()->isEnabled());
        // {0, 0} is the first of the cells placed, so this click removes it.
        clickCell(f.board->grid(), {0, 0}); // taking one of 18 back
        QCOMPARE(f.board->shipCount(), 17);
        QVERIFY(f.jugar()->isEnabled());
    }

    void anySeventeenCellsStartTheGame()
    {
        Fixture f;
        // A diagonal and a touching block, not ships of the right sizes.
        for (int i = 0; i < 10; ++i)
            clickCell(f.board->grid(), {i, i});
        for (CellAddress at : {CellAddress{0, 4}, {0, 5}, {1, 4}, {1, 5}, {2, 4}, {2, 5}, {3, 4}})
            clickCell(f.board->grid(), at);
        QVERIFY(f.jugar()->isEnabled());
        // "JUGAR" asks first; played anyway, the game starts with these cells.
        auto seen = answerNextMessage(QMessageBox::Yes);
        QTest::mouseClick(f.jugar(), Qt::LeftButton);
        QVERIFY(answered(seen));
        QVERIFY(f.board->playing());
        QVERIFY(!f.jugar()->isEnabled());
        auto *enemy = f.flow.existing<EnemyBoardWindow>(WindowId::EnemyBoard);
        QVERIFY(enemy && enemy->isEnabled());
        // {9, 9} is the last diagonal cell; it is still a ship once play has started.
        QCOMPARE(f.board->grid()->mark({9, 9}), Mark::Ship);
    }

    void playMarksShotsAndJugarComesBack()
    {
        Fixture f;
        f.place(fleetCells());
        QTest::mouseClick(f.jugar(), Qt::LeftButton);
        // fleetCells() is a fleet that raises no question, so play starts on this click.
        QVERIFY(!f.fleetQuestion()); // a right fleet plays at once
        QVERIFY(f.board->playing());
        QVERIFY(!f.jugar()->isEnabled());
        auto *enemy = f.flow.existing<EnemyBoardWindow>(WindowId::EnemyBoard);
        QVERIFY(enemy);
        QVERIFY(enemy->isEnabled());

        BoardGrid *grid = f.board->grid();
        // In play, a click toggles water to Miss and back, and ship to Hit and back; the ship
        // count stays at 17 throughout.
        clickCell(grid, {9, 8}); // water
        QCOMPARE(grid->mark({9, 8}), Mark::Miss);
        // A mark made in play turns JUGAR on again.
        QVERIFY(f.jugar()->isEnabled());
        clickCell(grid, {0, 0}); // ship
        QCOMPARE(grid->mark({0, 0}), Mark::Hit);
        clickCell(grid, {0, 0});
        QCOMPARE(grid->mark({0, 0}), Mark::Ship);
        clickCell(grid, {9, 8});
        QCOMPARE(grid->mark({9, 8}), Mark::Water);
        QCOMPARE(f.board->shipCount(), 17);

        // Pressing it again keeps play and changes no cell.
        QTest::mouseClick(f.jugar(), Qt::LeftButton);
        QVERIFY(f.board->playing());
        QVERIFY(!f.jugar()->isEnabled());
        QCOMPARE(grid->mark({0, 0}), Mark::Ship);
    }

    void closeQuestionNoKeepsEverything()
    {
        Fixture f;
        f.place(3);
        auto seen = answerNextMessage(QMessageBox::No);
        // close() returns false because the "No" answer refuses the close.
        QVERIFY(!f.board->close());
        QVERIFY(answered(seen));
        QCOMPARE(seen->title, QStringLiteral("Ondamar"));
        QCOMPARE(seen->text, QStringLiteral("Si cierra la ventana principal se cerrará todo el juego, ¿Está seguro?"));
        QCOMPARE(seen->icon, QMessageBox::Question);
        QCOMPARE(seen->buttons, QList<QMessageBox::StandardButton>({QMessageBox::Yes, QMessageBox::No}));
        // The default here is Yes, while the fleet question's default is No.
        QCOMPARE(seen->defaultButton, QMessageBox::Yes);
        QVERIFY(f.board->isVisible());
        QCOMPARE(f.board->shipCount(), 3);
        // ended records each end of the program; it is still empty here.
        QCOMPARE(f.ended.count(), 0);
    }

    void closeQuestionYesEndsTheProgram()
    {
        Fixture f;
        auto seen = answerNextMessage(QMessageBox::Yes);
        f.board->close();
        QVERIFY(answered(seen));
        QCOMPARE(f.ended.count(), 1);
        QVERIFY(f.flow.hasEnded());
        // Lets deferred deletions run before the board's absence is checked.
        flushDeletes();
        QVERIFY(!f.flow.existing(WindowId::OwnBoard));
    }

    void menusWorkWhileTheInstructionsShow()
    {
        Fixture f(false);
        f.board->fleetAction()->trigger();
        // The fleet menu action works even while the instructions panel covers the cells.
        QVERIFY(f.flow.existing(WindowId::Tracker));
        QVERIFY(f.flow.existing(WindowId::Tracker)->isVisible());
    }

    void unknownCountryLeavesTheHeaderEmpty()
    {
        for (int index : {-1, 9, 300}) {
            // Each index gets a fresh GameRun, so one index's board does not carry over into the
            // next.
            GameRun g;
            g.game.setCountries(index, 0);
            auto *board = static_cast<OwnBoardWindow *>(g.flow.show(WindowId::OwnBoard));
            // Each of these indices leaves the caption at "PAÍS" and the flag box without a
            // pixmap.
            QCOMPARE(board->countryCaption()->text(), QStringLiteral("PAÍS"));
            QVERIFY(board->flagBox()->pixmap().isNull());
        }
    }

    // 17 cells in two rows: one shape, not a ship. The question does not
    // hold up the caller: it is answered after the click has returned.
    void wrongFleetAsksFirst_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("No keeps placing") << QMessageBox::No;
        QTest::newRow("Sí plays") << QMessageBox::Yes;
    }

    void wrongFleetAsksFirst()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        Fixture f;
        f.place(17);
        QTest::mouseClick(f.jugar(), Qt::LeftButton);

        // Held in a QPointer so that its deletion after the answer shows as null.
        QPointer<QMessageBox> box = f.fleetQuestion();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        // The question is application modal, yet the click has already returned, so the test
        // answers it from here.
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QCOMPARE(box->windowTitle(), QStringLiteral("Ondamar"));
        QCOMPARE(box->icon(), QMessageBox::Question);
        // Every fault at once: the shape, and the fleet it leaves.
        QCOMPARE(box->text(), QStringLiteral("El barco de A1 no está en línea recta.\nFaltan: un barco de 5 cuadros, un "
                                             "barco de 4 cuadros, dos barcos de 3 cuadros y un barco de 2 cuadros.\n\n"
                                             "¿Quiere jugar de todos modos?"));
        QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        QVERIFY(!f.board->playing());

        // Clicks the button this data row names; flushDeletes then removes the box.
        box->button(answer)->click();
        flushDeletes();
        QVERIFY(!box);
        // Both answers keep all 17 placed cells as ships.
        QCOMPARE(f.board->shipCount(), 17);
        for (CellAddress at : firstCells(17))
            QCOMPARE(f.board->grid()->mark(at), Mark::Ship);
        auto *enemy = f.flow.existing<EnemyBoardWindow>(WindowId::EnemyBoard);
        if (answer == QMessageBox::No) {
            QVERIFY(!f.board->playing());
            QVERIFY(f.jugar()->isEnabled());
            // After "No" the enemy board may not exist yet, or exists but is disabled.
            QVERIFY(!enemy || !enemy->isEnabled());
        } else {
            QVERIFY(f.board->playing());
            QVERIFY(!f.jugar()->isEnabled());
            QVERIFY(enemy && enemy->isEnabled());
        }
    }

    void fleetQuestionGoesWithTheBoard()
    {
        Fixture f;
        f.place(17);
        QTest::mouseClick(f.jugar(), Qt::LeftButton);
        QPointer<QMessageBox> box = f.fleetQuestion();
        QVERIFY(box);
        // Ending the flow while the question waits takes the question down with the board.
        f.flow.end(); // "Salir" answered Yes while the question waits
        flushDeletes();
        QVERIFY(!box);
        QVERIFY(!f.flow.existing(WindowId::OwnBoard));
    }
};

QTEST_MAIN(TestOwnBoard)
#include "test_ownboard.moc"
