// SPDX-License-Identifier: GPL-3.0-or-later
// The board rules and models on their own: own-board transitions, "JUGAR", attack marking.
#include "game/boardmodel.h"
#include "game/rules.h"

#include <QSignalSpy>

#include <QTest>

// Registering these enums as metatypes lets addColumn and QFETCH carry them in the data tables
// below.
Q_DECLARE_METATYPE(Mark)
Q_DECLARE_METATYPE(Phase)
Q_DECLARE_METATYPE(AttackMode)
Q_DECLARE_METATYPE(PopupChoice)

class TestRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a phase, a mark, the mark one click should leave, and the change in
    // shipCount. While placing, a click toggles water and ship and moves the count by one. In
    // play, a click toggles water with miss and ship with hit, and the count stays put.
    void ownBoardTransitions_data()
    {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<Mark>("before");
        QTest::addColumn<Mark>("after");
        QTest::addColumn<int>("countChange");
        QTest::newRow("placing water") << Phase::Placing << Mark::Water << Mark::Ship << 1;
        QTest::newRow("placing ship") << Phase::Placing << Mark::Ship << Mark::Water << -1;
        QTest::newRow("play water") << Phase::Playing << Mark::Water << Mark::Miss << 0;
        QTest::newRow("play miss") << Phase::Playing << Mark::Miss << Mark::Water << 0;
        QTest::newRow("play ship") << Phase::Playing << Mark::Ship << Mark::Hit << 0;
        QTest::newRow("play hit") << Phase::Playing << Mark::Hit << Mark::Ship << 0;
    }
    // shipCount starts at 17 and ownBoardClick updates it in place, so a row with -1 shows as 16
    // and a row with +1 shows as 18.
    void ownBoardTransitions()
    {
        QFETCH(Phase, phase);
        QFETCH(Mark, before);
        QFETCH(Mark, after);
        QFETCH(int, countChange);
        int shipCount = 17;
        QCOMPARE(ownBoardClick(before, phase, shipCount), after);
        QCOMPARE(shipCount, 17 + countChange);
    }

    // In play the clicks pair up (water to miss to water, ship to hit to ship), so a cell clicked
    // twice must come back as it was and the count must not move.
    void twoPlayClicksGiveTheCellBack()
    {
        for (Mark look : {Mark::Water, Mark::Ship}) {
            int shipCount = 17;
            const Mark twice = ownBoardClick(ownBoardClick(look, Phase::Playing, shipCount), Phase::Playing, shipCount);
            QCOMPARE(twice, look);
            QCOMPARE(shipCount, 17);
        }
    }

    // "JUGAR" starts play at exactly the seventeen ship cells of the fleet
    // (5 + 4 + 3 + 3 + 2), never at one more or one less.
    void playStartsAtSeventeenShipCellsOnly_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<bool>("starts");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("one") << 1 << false;
        QTest::newRow("16") << 16 << false;
        QTest::newRow("17") << 17 << true;
        QTest::newRow("18") << 18 << false;
        QTest::newRow("all 100") << 100 << false;
    }
    // Each click lands on a fresh water cell in reading order and turns it into a ship cell, so
    // shipCount equals cells. Only the row with 17 cells passes fleetComplete and startPlay, and
    // only then does the phase become Playing.
    void playStartsAtSeventeenShipCellsOnly()
    {
        QFETCH(int, cells);
        QFETCH(bool, starts);
        OwnBoard board;
        // The instructions must be closed first, because a click made under them draws nothing.
        board.closeInstructions();
        for (int i = 0; i < cells; ++i)
            board.click(CellAddress::fromReadingOrder(i));
        QCOMPARE(board.shipCount(), cells);
        QCOMPARE(board.fleetComplete(), starts);
        QCOMPARE(board.startPlay(), starts);
        QCOMPARE(board.phase(), starts ? Phase::Playing : Phase::Placing);
    }

    // Each row gives the mode before, the pop-up choice, the mode after, and the mark that mode
    // paints. Dismissed keeps the mode, Positive and Negative set it, and Cancel gives None, which
    // paints Cleared.
    void popupChoices_data()
    {
        QTest::addColumn<AttackMode>("before");
        QTest::addColumn<PopupChoice>("choice");
        QTest::addColumn<AttackMode>("after");
        QTest::addColumn<Mark>("painted");
        QTest::newRow("start, dismissed") << AttackMode::Negative << PopupChoice::Dismissed << AttackMode::Negative << Mark::Miss;
        QTest::newRow("positivo") << AttackMode::Negative << PopupChoice::Positive << AttackMode::Positive << Mark::Hit;
        QTest::newRow("positive lasts") << AttackMode::Positive << PopupChoice::Dismissed << AttackMode::Positive << Mark::Hit;
        QTest::newRow("negativo") << AttackMode::Positive << PopupChoice::Negative << AttackMode::Negative << Mark::Miss;
        QTest::newRow("cancelar") << AttackMode::Positive << PopupChoice::Cancel << AttackMode::None << Mark::Cleared;
        QTest::newRow("none lasts") << AttackMode::None << PopupChoice::Dismissed << AttackMode::None << Mark::Cleared;
        QTest::newRow("none to positive") << AttackMode::None << PopupChoice::Positive << AttackMode::Positive << Mark::Hit;
    }
    void popupChoices()
    {
        QFETCH(AttackMode, before);
        QFETCH(PopupChoice, choice);
        QFETCH(AttackMode, after);
        QFETCH(Mark, painted);
        // The mark comes from the updated mode, not from the choice. This is why a dismissed
        // pop-up still paints Hit while the mode is Positive.
        const AttackMode mode = afterChoice(before, choice);
        QCOMPARE(mode, after);
        QCOMPARE(markAttack(mode), painted);
    }

    void ownBoardStartsPlayOnlyWithAFullFleet()
    {
        OwnBoard board;
        // The spy counts every markChanged. Its total below shows that the click made under the
        // instructions emitted nothing.
        QSignalSpy changed(&board, &BoardModel::markChanged);
        board.click({0, 0}); // under the instructions nothing is drawn
        QCOMPARE(board.mark({0, 0}), Mark::Water);
        QVERIFY(!board.startPlay());
        board.closeInstructions();
        // This places one cell short of FleetCells, starting from the first cell in reading order.
        for (int i = 0; i < FleetCells - 1; ++i)
            board.click(CellAddress::fromReadingOrder(i));
        QCOMPARE(board.shipCount(), FleetCells - 1);
        // One signal per placed cell and none for the earlier ignored click at {0, 0}.
        QCOMPARE(changed.size(), FleetCells - 1);
        QVERIFY(!board.startPlay());
        QCOMPARE(board.phase(), Phase::Placing);
        // This reaches a full fleet. shipCount becomes FleetCells, so startPlay now succeeds.
        board.click({9, 9});
        QVERIFY(board.startPlay());
        QCOMPARE(board.phase(), Phase::Playing);
        board.click({9, 9}); // in play a ship cell becomes a hit; the count stays
        QCOMPARE(board.mark({9, 9}), Mark::Hit);
        QCOMPARE(board.shipCount(), FleetCells);
    }

    void enemyBoardKeepsItsModeAcrossCells()
    {
        // The mode set by Positive on the first cell carries over to the second cell, whose pop-up
        // was dismissed. That is why both cells read Hit.
        EnemyBoard board;
        board.markAttack({0, 0}, PopupChoice::Positive);
        board.markAttack({5, 5}, PopupChoice::Dismissed);
        QCOMPARE(board.mark({0, 0}), Mark::Hit);
        QCOMPARE(board.mark({5, 5}), Mark::Hit);
        QCOMPARE(board.attackMode(), AttackMode::Positive);
    }
};

// This runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestRules)
#include "test_rules.moc"
