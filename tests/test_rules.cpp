// The board rules on their own: own-board transitions, "JUGAR", attack marking.
#include "game/rules.h"

#include <QTest>

Q_DECLARE_METATYPE(CellLook)
Q_DECLARE_METATYPE(AttackMode)
Q_DECLARE_METATYPE(PopupChoice)

class TestRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ownBoardTransitions_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<CellLook>("before");
        QTest::addColumn<CellLook>("after");
        QTest::addColumn<int>("countChange");
        QTest::newRow("placing water") << false << CellLook::Water << CellLook::Ship << 1;
        QTest::newRow("placing ship") << false << CellLook::Ship << CellLook::Water << -1;
        QTest::newRow("play water") << true << CellLook::Water << CellLook::Miss << 0;
        QTest::newRow("play miss") << true << CellLook::Miss << CellLook::Water << 0;
        QTest::newRow("play ship") << true << CellLook::Ship << CellLook::Hit << 0;
        QTest::newRow("play hit") << true << CellLook::Hit << CellLook::Ship << 0;
    }
    void ownBoardTransitions()
    {
        QFETCH(bool, playing);
        QFETCH(CellLook, before);
        QFETCH(CellLook, after);
        QFETCH(int, countChange);
        int shipCells = 17;
        const CellState result = ownBoardClick(stateOf(before), playing, shipCells);
        QCOMPARE(lookOf(result), after);
        QCOMPARE(result, stateOf(after));
        QCOMPARE(shipCells, 17 + countChange);
    }

    void twoPlayClicksGiveTheCellBack()
    {
        for (CellLook look : {CellLook::Water, CellLook::Ship}) {
            int shipCells = 17;
            CellState cell = stateOf(look);
            cell = ownBoardClick(ownBoardClick(cell, true, shipCells), true, shipCells);
            QCOMPARE(lookOf(cell), look);
            QCOMPARE(shipCells, 17);
        }
    }

    void jugarOnlyAtAFullFleet()
    {
        for (int cells = 0; cells <= 100; ++cells)
            QCOMPARE(fleetComplete(cells), cells == 17);
    }

    void popupChoices_data()
    {
        QTest::addColumn<AttackMode>("before");
        QTest::addColumn<PopupChoice>("choice");
        QTest::addColumn<AttackMode>("after");
        QTest::addColumn<CellLook>("painted");
        QTest::newRow("start, dismissed") << AttackMode::Negative << PopupChoice::Dismissed << AttackMode::Negative << CellLook::Miss;
        QTest::newRow("positivo") << AttackMode::Negative << PopupChoice::Positive << AttackMode::Positive << CellLook::Hit;
        QTest::newRow("positive lasts") << AttackMode::Positive << PopupChoice::Dismissed << AttackMode::Positive << CellLook::Hit;
        QTest::newRow("negativo") << AttackMode::Positive << PopupChoice::Negative << AttackMode::Negative << CellLook::Miss;
        QTest::newRow("cancelar") << AttackMode::Positive << PopupChoice::Cancel << AttackMode::None << CellLook::Cleared;
        QTest::newRow("none lasts") << AttackMode::None << PopupChoice::Dismissed << AttackMode::None << CellLook::Cleared;
        QTest::newRow("none to positive") << AttackMode::None << PopupChoice::Positive << AttackMode::Positive << CellLook::Hit;
    }
    void popupChoices()
    {
        QFETCH(AttackMode, before);
        QFETCH(PopupChoice, choice);
        QFETCH(AttackMode, after);
        QFETCH(CellLook, painted);
        const AttackMode mode = afterChoice(before, choice);
        QCOMPARE(mode, after);
        // The mode alone decides, whatever the cell showed before.
        for (CellLook previous : {CellLook::Water, CellLook::Miss, CellLook::Hit, CellLook::Cleared})
            QCOMPARE(lookOf(markAttack(stateOf(previous), mode)), painted);
    }

    void waterAndClearedDifferOnlyInColour()
    {
        QCOMPARE(stateOf(CellLook::Water).opaque, false);
        QCOMPARE(stateOf(CellLook::Cleared).opaque, false);
        QVERIFY(stateOf(CellLook::Water).colour != stateOf(CellLook::Cleared).colour);
    }
};

QTEST_APPLESS_MAIN(TestRules)
#include "test_rules.moc"
