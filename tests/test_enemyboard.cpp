// SPDX-License-Identifier: GPL-3.0-or-later
// The enemy board: the pop-up, the attack mode, the disabled start and the close guard.
#include "ui/twips.h"
#include "ui/enemyboardwindow.h"
#include "ui/ownboardwindow.h"
#include "testsupport.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

// Drives the enemy board window through a Fixture built on BothBoards(4, 1), which enables the
// enemy board unless told not to and clicks its grid cells with the pop-up's answer queued
// beforehand. The checks cover where the disabled board opens, how a pop-up choice sets a lasting
// attack mode that later dismissals paint with, that a disabled board ignores clicks, buttons,
// menus and closing, and that closing an enabled one only warns. chooseNextPopup, whenShown and
// answerNextMessage must each be set up before the click or close that brings up their pop-up or
// message box.
class TestEnemyBoard : public QObject
{
    Q_OBJECT

    struct Fixture : BothBoards {
        // The flag defaults to true; passing false leaves the enemy board as BothBoards opens it,
        // which the tests below expect to be disabled.
        explicit Fixture(bool enabled = true) : BothBoards(4, 1)
        {
            if (enabled)
                enemy->setEnabled(true);
        }
        // Clicks a cell and answers the pop-up with `item` ("" dismisses it).
        Mark mark(CellAddress at, const QString &item)
        {
            // The answer must be queued before the click, because the pop-up opens inside
            // clickCell; the returned mark is read after the choice has been applied.
            chooseNextPopup(item);
            clickCell(enemy->grid(), at);
            return enemy->grid()->mark(at);
        }
    };

private Q_SLOTS:
    // Its own parts; what both boards share is in test_boards.
    void opensDisabledBesideTheOwnBoard()
    {
        Fixture f(false);
        // Only the top edges are compared: the enemy board's client area starts at the same screen
        // height as the own board's.
        QCOMPARE(f.enemy->clientArea()->mapToGlobal(QPoint(0, 0)).y(),
                 f.own->clientArea()->mapToGlobal(QPoint(0, 0)).y());
        QCOMPARE(f.enemy->countryCaption()->palette().color(QPalette::Window), QColor(0, 128, 128));
        QVERIFY(!f.enemy->isEnabled());
        // A fresh board is in Negative mode, so a dismissed pop-up paints a miss, as modeTable
        // shows.
        QCOMPARE(f.enemy->attackMode(), AttackMode::Negative);
    }

    void popupOffersTheThreeChoicesAtThePointer()
    {
        Fixture f;
        QStringList items;
        QPoint shownAt;
        // An empty answer dismisses the pop-up while recording its item texts and the global point
        // it was shown at.
        chooseNextPopup(QString(), &items, &shownAt);
        // The pointer a little off the cell's centre, so that the cell's place cannot pass for it.
        const QPoint pointer = f.enemy->grid()->mapToGlobal(BoardGrid::cellRect({2, 1}).center() + QPoint(7, 5));
        QCursor::setPos(pointer);
        // Confirms the cursor really moved, so the comparison of shownAt below tests the pop-up's
        // placement and not a pointer left elsewhere.
        QCOMPARE(QCursor::pos(), pointer);
        clickCell(f.enemy->grid(), {2, 1});
        // "-" is the separator between the two attacks and "Cancelar".
        QCOMPARE(items, QStringList({"Ataque Negativo", "Ataque Positivo", "-", "Cancelar"}));
        QCOMPARE(f.enemy->popupMenu()->activeAction(), nullptr);
        QCOMPARE(shownAt, pointer);
    }

    // Each choice both paints the clicked cell and becomes the mode a later dismissal paints with:
    // after "Ataque Positivo" at (0, 1), a dismissal at (0, 2) gives Hit; after "Cancelar" the
    // mode is None and dismissals clear cells.
    void modeTable()
    {
        Fixture f;
        QCOMPARE(f.mark({0, 0}, ""), Mark::Miss); // the mode starts Negative
        QCOMPARE(f.mark({0, 1}, "Ataque Positivo"), Mark::Hit);
        QCOMPARE(f.mark({0, 2}, ""), Mark::Hit); // the mode lasts
        QCOMPARE(f.enemy->attackMode(), AttackMode::Positive);
        QCOMPARE(f.mark({0, 1}, "Ataque Negativo"), Mark::Miss); // a hit re-marked as a miss
        QCOMPARE(f.mark({0, 1}, "Ataque Positivo"), Mark::Hit); // and back
        QCOMPARE(f.mark({0, 3}, "Cancelar"), Mark::Cleared);
        QCOMPARE(f.enemy->attackMode(), AttackMode::None);
        QCOMPARE(f.mark({0, 4}, ""), Mark::Cleared);
        QCOMPARE(f.mark({0, 1}, ""), Mark::Cleared); // a hit taken back
        QCOMPARE(f.mark({0, 4}, "Ataque Negativo"), Mark::Miss);
        // The cells marked before keep their looks.
        QCOMPARE(f.enemy->grid()->mark({0, 0}), Mark::Miss);
        QCOMPARE(f.enemy->grid()->mark({0, 2}), Mark::Hit);
    }

    // The pop-up marks the mode a dismissal paints with; its items stay the
    // design's three.
    void thePopupMarksTheCurrentMode()
    {
        Fixture f;
        // whenShown waits for the active pop-up, appends the text of each checked item and presses
        // Escape, so the cell is painted with the current mode; two checked items would give one
        // joined string that matches no single item.
        const auto markedAfterDismissal = [&](CellAddress at) {
            QString marked;
            whenShown([] { return QApplication::activePopupWidget(); },
                      [&marked](QWidget *w) {
                          for (QAction *a : static_cast<QMenu *>(w)->actions()) {
                              if (a->isChecked())
                                  marked += a->text();
                          }
                          QTest::keyClick(w, Qt::Key_Escape);
                      });
            clickCell(f.enemy->grid(), at);
            return marked;
        };
        QCOMPARE(markedAfterDismissal({1, 0}), QStringLiteral("Ataque Negativo"));
        QCOMPARE(f.enemy->grid()->mark({1, 0}), Mark::Miss);
        f.mark({1, 1}, QStringLiteral("Ataque Positivo"));
        QCOMPARE(markedAfterDismissal({1, 2}), QStringLiteral("Ataque Positivo"));
        QCOMPARE(f.enemy->grid()->mark({1, 2}), Mark::Hit);
        f.mark({1, 3}, QStringLiteral("Cancelar"));
        QCOMPARE(markedAfterDismissal({1, 4}), QStringLiteral("Cancelar"));
        QCOMPARE(f.enemy->grid()->mark({1, 4}), Mark::Cleared);
        // A game taken up, or a new one, sets the mode: the mark follows.
        f.game.enemyBoard().setAttackMode(AttackMode::Positive);
        QCOMPARE(markedAfterDismissal({1, 5}), QStringLiteral("Ataque Positivo"));
    }

    void disabledWindowIgnoresEverything()
    {
        Fixture f(false);
        // No pop-up answer is queued here: a disabled grid must leave the cell as Water and open
        // no pop-up at all.
        QTest::mouseClick(f.enemy->grid(), Qt::LeftButton, Qt::NoModifier, BoardGrid::cellRect({1, 0}).center());
        QCOMPARE(f.enemy->grid()->mark({1, 0}), Mark::Water);
        QVERIFY(!QApplication::activePopupWidget());
        // When enabled, the game button opens the country window and the fleet item opens the
        // tracker; disabled, neither window is created.
        QTest::mouseClick(f.enemy->gameButton(), Qt::LeftButton);
        QVERIFY(!f.flow.existing(WindowId::Country));
        QTest::mouseClick(f.enemy->menuBar(), Qt::LeftButton, Qt::NoModifier,
                          f.enemy->menuBar()->actionGeometry(f.enemy->fleetAction()).center());
        QVERIFY(!f.flow.existing(WindowId::Tracker));

        // The close is refused without any message box, unlike the enabled board's guard below.
        QVERIFY(!f.enemy->close());
        QVERIFY(nothingOpens());
        QVERIFY(f.enemy->isVisible());
    }

    void jugarOnTheOwnBoardEnablesIt()
    {
        Fixture f(false);
        // Starting play on the own board is what enables the enemy board; a disabled Fixture shows
        // that no other step is needed.
        f.startPlay();
        QVERIFY(f.enemy->isEnabled());
        QCOMPARE(f.mark({3, 2}, "Ataque Positivo"), Mark::Hit);
    }

    void closeGuardKeepsWindowAndMarks()
    {
        Fixture f;
        f.mark({4, 3}, "Ataque Positivo");
        // Two attempts show the guard repeats: each refusal shows the same warning and is answered
        // with Ok.
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto seen = answerNextMessage(QMessageBox::Ok);
            QVERIFY(!f.enemy->close());
            QVERIFY(answered(seen));
            QCOMPARE(seen->title, QStringLiteral("Ondamar"));
            QCOMPARE(seen->text, QStringLiteral("Esta ventana no se puede cerrar, si desea cerrar el juego de en 'Salir'."));
            QCOMPARE(seen->icon, QMessageBox::Warning);
            QCOMPARE(seen->buttons, QList<QMessageBox::StandardButton>({QMessageBox::Ok}));
        }
        QVERIFY(f.enemy->isVisible());
        QVERIFY(f.enemy->isEnabled());
        QCOMPARE(f.enemy->grid()->mark({4, 3}), Mark::Hit);
        QCOMPARE(f.enemy->attackMode(), AttackMode::Positive);
        // The flow still holds the same window under its id, so the refused close neither
        // destroyed it nor made a new one.
        QCOMPARE(f.flow.existing(WindowId::EnemyBoard), f.enemy);
    }

    // The header shows the game's country, never one of its own.
    void headerFollowsTheGame()
    {
        Fixture f;
        // Only the enemy country changes, to 8; showing the window again must refresh both the
        // caption and the flag's accessible name from the game.
        f.game.setCountries(f.game.ownCountry(), 8);
        f.flow.show(WindowId::EnemyBoard);
        QCOMPARE(f.enemy->countryCaption()->text(), QStringLiteral("JAPÓN"));
        QCOMPARE(f.enemy->flagBox()->accessibleName(), QStringLiteral("JAPÓN"));
    }
};

QTEST_MAIN(TestEnemyBoard)
#include "test_enemyboard.moc"
