// SPDX-License-Identifier: GPL-3.0-or-later
// The game without windows: reset, its value taken and set, compared, and
// the one signal that says it changed.
#include "game/game.h"
#include "playedgame.h"

#include <QSignalSpy>
#include <QTest>

class TestGame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aNewGameStartsAtTheInstructions()
    {
        Game game;
        QCOMPARE(game.phase(), Phase::Instructions);
        game.ownBoard().click({2, 2});
        QCOMPARE(game.ownBoard().mark({2, 2}), Mark::Water);
        game.closeInstructions();
        QCOMPARE(game.phase(), Phase::Placing);
        game.ownBoard().click({2, 2});
        QCOMPARE(game.ownBoard().mark({2, 2}), Mark::Ship);
    }

    void resetClearsEverythingButTheNewCountries()
    {
        Game game;
        playSome(game);
        QSignalSpy phase(&game, &Game::phaseChanged);
        QSignalSpy sunk(&game, &Game::sunkChanged);
        game.reset(-1, 7); // no own country chosen: it stays
        GameState expected;
        expected.ownCountry = 4;
        expected.enemyCountry = 7;
        QVERIFY(game.state() == expected);
        QCOMPARE(phase.size(), 1);
        QCOMPARE(phase.at(0).at(0).value<Phase>(), Phase::Instructions);
        QCOMPARE(sunk.size(), 2);
    }

    // The game's value is a copy apart from it: set back, it is the game again.
    void itsValueIsEqualAndIndependent()
    {
        Game game;
        playSome(game);
        const GameState value = game.state();
        Game other;
        other.setState(value);
        QVERIFY(other.state() == value);
        other.enemyBoard().markAttack({9, 9}, PopupChoice::Negative);
        QVERIFY(!(other.state() == value));
        QVERIFY(game.state() == value);
        game.setState(other.state());
        QVERIFY(game.state() == other.state());
        QCOMPARE(game.enemyBoard().mark({9, 9}), Mark::Miss);
        QCOMPARE(game.ownBoard().shipCount(), FleetCells);
    }

    // Each kind of change makes the game differ and says so.
    void everyChangeIsSignalledAndCompared_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("own cell") << 0;
        QTest::newRow("enemy cell") << 1;
        QTest::newRow("attack mode alone") << 2;
        QTest::newRow("sunk tick") << 3;
        QTest::newRow("enemy country") << 4;
        QTest::newRow("phase") << 5;
    }
    void everyChangeIsSignalledAndCompared()
    {
        QFETCH(int, change);
        Game game;
        playSome(game);
        const GameState before = game.state();
        QSignalSpy changed(&game, &Game::changed);
        switch (change) {
        case 0: game.ownBoard().click({9, 9}); break;
        case 1: game.enemyBoard().markAttack({9, 9}, PopupChoice::Dismissed); break;
        case 2: game.enemyBoard().markAttack({5, 5}, PopupChoice::Cancel); // the same mark, the same mode
                QCOMPARE(changed.size(), 0);
                game.enemyBoard().setAttackMode(AttackMode::Negative); break;
        case 3: game.setShipSunk(9, true); break;
        case 4: game.setCountries(game.ownCountry(), 8); break;
        case 5: {
            GameState placing;
            placing.phase = Phase::Placing;
            game.setState(placing);
            break;
        }
        }
        QVERIFY(changed.size() >= 1);
        QVERIFY(!(game.state() == before));
    }

    // "JUGAR": on at a full fleet while placing, off when play starts, on
    // again after any click in play.
    void playButtonFollowsTheBoard()
    {
        Game game;
        QVERIFY(!game.ownBoard().playEnabled());
        game.closeInstructions();
        for (int i = 0; i < FleetCells - 1; ++i)
            game.ownBoard().click(CellAddress::fromReadingOrder(i * 3));
        QVERIFY(!game.ownBoard().playEnabled());
        QSignalSpy changed(&game, &Game::changed);
        game.ownBoard().click({9, 9});
        QVERIFY(game.ownBoard().playEnabled());
        QVERIFY(game.startPlay());
        QVERIFY(!game.ownBoard().playEnabled());
        const GameState justStarted = game.state();
        game.ownBoard().click({0, 1});
        QVERIFY(game.ownBoard().playEnabled());
        QVERIFY(!(game.state() == justStarted)); // the button's state is part of the game
        game.ownBoard().click({0, 1});
        QVERIFY(game.ownBoard().playEnabled());
        QVERIFY(game.startPlay()); // pressed again in play: play goes on, the button off
        QVERIFY(!game.ownBoard().playEnabled());
        QVERIFY(changed.size() >= 5);
        game.reset(1, 1);
        QVERIFY(!game.ownBoard().playEnabled());
    }

    void settingAStateRepaintsOnlyTheCellsThatDiffer()
    {
        Game game;
        playSome(game);
        GameState other = game.state();
        other.ownMarks[CellAddress{9, 9}.readingOrder()] = Mark::Miss;
        QSignalSpy cells(&game.ownBoard(), &BoardModel::markChanged);
        game.setState(other);
        QCOMPARE(cells.size(), 1);
        QCOMPARE(cells.at(0).at(0).value<CellAddress>(), (CellAddress{9, 9}));
    }
};

QTEST_APPLESS_MAIN(TestGame)
#include "test_game.moc"
