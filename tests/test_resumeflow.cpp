// SPDX-License-Identifier: GPL-3.0-or-later
// The kept game in the flow: offered after the splash, taken up exactly as it
// was or left kept for later, kept from "¡JUGAR!" on, forgotten at the
// player's own end, kept without a question when the desktop session ends,
// and a spoiled file named and kept aside.
#include "app/gamekeeper.h"
#include "game/countrytable.h"
#include "game/keptgame.h"
#include "ui/countrywindow.h"
#include "ui/keepingnotice.h"
#include "ui/enemyboardwindow.h"
#include "ui/ownboardwindow.h"
#include "filesizelimit.h"
#include "testsupport.h"

#include <QApplication>
#include <QDateTime>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <tuple>

using MakeGame = std::function<GameState()>;
Q_DECLARE_METATYPE(MakeGame)

namespace {

// México against Francia, in play: marks on both boards, JUGAR on again after
// a click, the attack mode at none and two ticks.
GameState aGameInPlay()
{
    Game game;
    game.reset(4, 7);
    game.closeInstructions();
    for (const CellAddress &at : fleetCells())
        game.ownBoard().click(at);
    game.startPlay();
    game.ownBoard().click({0, 0});
    game.ownBoard().click({9, 9});
    game.enemyBoard().markAttack({3, 3}, PopupChoice::Positive);
    game.enemyBoard().markAttack({4, 4}, PopupChoice::Cancel);
    game.setShipSunk(1, true);
    game.setShipSunk(8, true);
    return game.state();
}

GameState aGameBeingPlaced()
{
    Game game;
    game.reset(2, 2);
    game.closeInstructions();
    game.ownBoard().click({5, 5});
    return game.state();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int visibleWindows()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return int(std::count_if(windows.cbegin(), windows.cend(), [](QWidget *w) { return w->isVisible(); }));
}

struct KeptRun : GameRun {
    QTemporaryDir home;
    GameKeeper keeper;

    explicit KeptRun(bool sessionRestored = false, const QString &directory = {})
        : keeper(directory.isEmpty() ? home.path() + QStringLiteral("/ondamar") : directory)
    {
        flow.keepGamesWith(keeper, sessionRestored);
    }
    // The first run's file: the one a start finds and the next game goes into.
    QString file() const { return keeper.directory() + u'/' + GameKeeper::fileName(1); }
    void keepBeforehand(const QByteArray &bytes)
    {
        QDir().mkpath(home.path() + QStringLiteral("/ondamar"));
        QFile out(file());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    OwnBoardWindow *own() { return flow.existing<OwnBoardWindow>(WindowId::OwnBoard); }
    EnemyBoardWindow *enemy() { return flow.existing<EnemyBoardWindow>(WindowId::EnemyBoard); }
    QWidget *country() { return flow.existing(WindowId::Country); }
    GameState kept()
    {
        keeper.writeNow();
        GameState onDisk;
        KeptGame::read(contents(file()), onDisk);
        return onDisk;
    }
};

} // namespace

class TestResumeFlow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aKeptGameIsOfferedAfterTheSplash_data()
    {
        QTest::addColumn<MakeGame>("make");
        QTest::newRow("in play") << MakeGame(aGameInPlay);
        QTest::newRow("placing") << MakeGame(aGameBeingPlaced);
        QTest::newRow("at the instructions") << MakeGame([]() -> GameState {
            Game g;
            g.reset(8, 0);
            g.setShipSunk(3, true);
            return g.state();
        });
    }
    void aKeptGameIsOfferedAfterTheSplash()
    {
        QFETCH(MakeGame, make);
        const GameState game = make();
        KeptRun run;
        run.keepBeforehand(KeptGame::write(game));
        auto seen = answerNextMessage(QMessageBox::Yes);
        run.flow.splashFinished();
        QVERIFY(answered(seen));
        QCOMPARE(seen->title, QStringLiteral("Ondamar"));
        QCOMPARE(seen->icon, QMessageBox::Question);
        QCOMPARE(seen->defaultButton, QMessageBox::Yes);
        QCOMPARE(seen->buttons.size(), 2);
        QVERIFY2(seen->text.contains(countryAt(game.ownCountry)->listText)
                     && seen->text.contains(countryAt(game.enemyCountry)->listText),
                 qPrintable(seen->text));
        flushDeletes();

        // "Sí": the boards as they were, and nothing else.
        QVERIFY(run.own() && run.own()->isVisible());
        QVERIFY(run.enemy() && run.enemy()->isVisible());
        QVERIFY(!run.country());
        QVERIFY(run.game.state() == game);
        QCOMPARE(run.enemy()->isEnabled(), game.phase == Phase::Playing);
        QCOMPARE(run.own()->gameButton()->isEnabled(), game.playEnabled);
        QVERIFY(run.ended.isEmpty());

        // Play goes on, and is kept.
        run.game.setShipSunk(9, !game.sunk[9]);
        QVERIFY(waitFor([&] { return run.kept() == run.game.state(); }, 1500));
    }

    void noLeavesTheGameKeptUntilANewGame()
    {
        KeptRun run;
        const GameState game = aGameInPlay();
        run.keepBeforehand(KeptGame::write(game));
        auto seen = answerNextMessage(QMessageBox::No);
        run.flow.splashFinished();
        QVERIFY(answered(seen));
        flushDeletes();
        QVERIFY(run.country() && run.country()->isVisible());
        QVERIFY(!run.own() && !run.enemy());
        QVERIFY(run.kept() == game);

        // A second start asks again; then a new "¡JUGAR!" replaces the game.
        run.flow.newGame(1, 2);
        flushDeletes();
        QVERIFY(run.own());
        QVERIFY(run.kept() == run.game.state());
        QCOMPARE(run.kept().ownCountry, 1);
        QVERIFY(!(run.kept() == game));
    }

    void aSessionRestartTakesTheGameUpWithoutAsking()
    {
        KeptRun run(true);
        const GameState game = aGameInPlay();
        run.keepBeforehand(KeptGame::write(game));
        run.flow.splashFinished();
        QVERIFY(nothingOpens());
        QVERIFY(run.own() && run.own()->isVisible());
        QVERIFY(run.game.state() == game);
    }

    // Nothing to take up, or a folder that cannot hold a game: no question,
    // no word about a game there is none of.
    void nothingKeptStartsAsAlways_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("nothing kept") << QString();
        QTest::newRow("the folder is a file") << QStringLiteral("/dev/null");
        QTest::newRow("the folder cannot be made") << QStringLiteral("/dev/null/ondamar");
    }
    void nothingKeptStartsAsAlways()
    {
        QFETCH(QString, folder);
        KeptRun run(false, folder);
        run.flow.splashFinished();
        QVERIFY(nothingOpens());
        QVERIFY(run.country() && run.country()->isVisible());
        QVERIFY(folder.startsWith(QStringLiteral("/dev")) || !QFileInfo::exists(run.file()));
    }

    // Games left by two runs: each offered, the newest first; "No" to one
    // asks about the next, "Sí" takes that one up.
    void everyUnfinishedGameIsOfferedNewestFirst()
    {
        KeptRun run;
        const GameState older = aGameBeingPlaced();
        const GameState newer = aGameInPlay();
        QDir().mkpath(run.keeper.directory());
        for (const auto &[name, game, age] : {std::tuple{GameKeeper::fileName(1), newer, 0},
                                              std::tuple{GameKeeper::fileName(2), older, -600}}) {
            QFile out(run.keeper.directory() + u'/' + name);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(KeptGame::write(game));
            out.flush();
            QVERIFY(out.setFileTime(QDateTime::currentDateTime().addSecs(age), QFileDevice::FileModificationTime));
        }
        auto first = answerNextMessage(QMessageBox::No);
        run.flow.splashFinished();
        QVERIFY(answered(first));
        QVERIFY2(first->text.contains(countryAt(newer.ownCountry)->listText), qPrintable(first->text));
        auto second = answerNextMessage(QMessageBox::Yes);
        QVERIFY(answered(second));
        QVERIFY2(second->text.contains(countryAt(older.ownCountry)->listText), qPrintable(second->text));
        flushDeletes();
        QVERIFY(run.own() && run.own()->isVisible());
        QVERIFY(!run.country());
        QVERIFY(run.game.state() == older);
    }

    // A game another live run keeps (another display) is never offered.
    void aGameAnotherRunKeepsIsNotOffered()
    {
        KeptRun run;
        GameKeeper other(run.keeper.directory());
        Game theirs;
        theirs.setState(aGameInPlay());
        other.keep(theirs);
        other.writeNow();
        run.flow.splashFinished();
        QVERIFY(nothingOpens());
        QVERIFY(run.country() && run.country()->isVisible());
        // This run's own game goes beside it, and leaves it whole.
        run.flow.newGame(1, 2);
        flushDeletes();
        run.keeper.writeNow();
        QVERIFY(run.keeper.filePath() != other.filePath());
        QCOMPARE(contents(other.filePath()), KeptGame::write(theirs));
    }

    // The game cannot be kept: the boards say so in their menu bars. Nothing
    // opens, nothing takes the keyboard, an open pop-up stays open, and every
    // cell takes its click, whenever it comes.
    void theKeepingNoticeTakesNothingFromThePlayer()
    {
        KeptRun run(false, QStringLiteral("/dev/null/ondamar"));
        run.flow.newGame(3, 5);
        flushDeletes();
        QTRY_COMPARE(QApplication::activeWindow(), run.own());
        for (BoardWindow *board : {static_cast<BoardWindow *>(run.own()), static_cast<BoardWindow *>(run.enemy())}) {
            KeepingNotice *notice = board->keepingNotice();
            QVERIFY(notice->isVisible());
            QVERIFY2(notice->reason().startsWith(QStringLiteral("No se puede guardar la partida en curso (")),
                     qPrintable(notice->reason()));
            QVERIFY(notice->reason().contains(QStringLiteral("/dev/null/ondamar")));
            const QRect noticeOnScreen(notice->mapToGlobal(QPoint(0, 0)), notice->size());
            const QRect gridOnScreen(board->grid()->mapToGlobal(QPoint(0, 0)), board->grid()->size());
            QVERIFY(!noticeOnScreen.intersects(gridOnScreen));
        }
        QCOMPARE(visibleWindows(), 2);
        QVERIFY(!QApplication::activeModalWidget());
        startPlay(run.own());
        for (int row = 0; row < CellsPerSide; ++row)
            clickCell(run.own()->grid(), {row, 9});
        for (int row = 0; row < CellsPerSide; ++row)
            QCOMPARE(run.game.ownBoard().mark({row, 9}), Mark::Miss);

        // Told again while a pop-up is open: it stays open, its click still marks.
        QMenu *popup = run.enemy()->popupMenu();
        popup->popup(run.enemy()->mapToGlobal(QPoint(60, 60)));
        QVERIFY(waitFor([&] { return popup->isVisible(); }));
        Q_EMIT run.keeper.writeFailed(QStringLiteral("el disco está lleno"));
        flushDeletes();
        QVERIFY(popup->isVisible());
        QVERIFY(run.own()->keepingNotice()->reason().contains(QStringLiteral("el disco está lleno")));
        popup->hide();

        // The player asks: the whole reason, in a box of his own.
        auto seen = answerNextMessage(QMessageBox::Ok);
        QTest::mouseClick(run.enemy()->keepingNotice(), Qt::LeftButton);
        QVERIFY(answered(seen));
        QCOMPARE(seen->text, run.enemy()->keepingNotice()->reason());

        // Kept again: the notice goes, and a new game's boards start without it.
        Q_EMIT run.keeper.keptAgain();
        QVERIFY(!run.own()->keepingNotice()->isVisible());
        QVERIFY(!run.enemy()->keepingNotice()->isVisible());
    }

    void aSpoiledFileIsNamedAndKeptAside()
    {
        KeptRun run;
        run.keepBeforehand("{\"format\": \"ondamar-game\", \"version\": 1, \"own");
        auto seen = answerNextMessage(QMessageBox::Ok);
        run.flow.splashFinished();
        QVERIFY(answered(seen));
        QCOMPARE(seen->title, QStringLiteral("Ondamar"));
        QVERIFY2(seen->text.contains(QStringLiteral("no se ha podido retomar"), Qt::CaseInsensitive), qPrintable(seen->text));
        QVERIFY2(seen->text.contains(run.file() + QStringLiteral(".bad")), qPrintable(seen->text));
        QVERIFY(!seen->text.contains(u'\n'));
        flushDeletes();
        QVERIFY(run.country() && run.country()->isVisible());
        QVERIFY(!run.own());
        QVERIFY(!QFileInfo::exists(run.file()));
        QVERIFY(QFileInfo::exists(run.file() + QStringLiteral(".bad")));
    }

    // A newer version's game: said once, left where it is, and the new game
    // goes into a file of its own.
    void aNewerVersionsGameIsToldOnceAndLeft()
    {
        KeptRun run;
        const QByteArray newer = KeptGame::write(aGameInPlay()).replace("\"version\": 1", "\"version\": 2");
        run.keepBeforehand(newer);
        auto seen = answerNextMessage(QMessageBox::Ok);
        run.flow.splashFinished();
        QVERIFY(answered(seen));
        QVERIFY2(seen->text.contains(QStringLiteral("versión más nueva")), qPrintable(seen->text));
        QVERIFY2(seen->text.contains(run.file()), qPrintable(seen->text));
        flushDeletes();
        QVERIFY(run.country() && run.country()->isVisible());
        run.flow.newGame(3, 5);
        flushDeletes();
        run.keeper.writeNow();
        QVERIFY(run.keeper.filePath() != run.file());
        QCOMPARE(contents(run.file()), newer);
    }

    void thePlayersOwnEndLeavesNothingKept()
    {
        KeptRun run;
        run.flow.newGame(3, 5);
        flushDeletes();
        QVERIFY(run.kept() == run.game.state());
        auto seen = answerNextMessage(QMessageBox::Yes);
        run.own()->close();
        QVERIFY(answered(seen));
        QVERIFY(waitFor([&] { return !run.ended.isEmpty(); }));
        QVERIFY(!QFileInfo::exists(run.file()));
    }

    // The session manager asks the program to commit its data: the game is
    // kept at once, and the windows go without the close question or the
    // enemy board's warning.
    void theSessionEndKeepsTheGameWithoutAsking()
    {
        KeptRun run;
        run.flow.newGame(3, 5);
        flushDeletes();
        startPlay(run.own());
        run.game.enemyBoard().markAttack({7, 7}, PopupChoice::Positive);
        run.flow.endSession();
        QVERIFY(run.kept() == run.game.state());
        // As the session manager has Qt close every window: the first close
        // ends the program, the enemy board's warning and the question unasked.
        QPointer<QWidget> own = run.own();
        run.enemy()->close();
        if (own)
            own->close();
        QVERIFY(nothingOpens());
        QVERIFY(waitFor([&] { return !run.ended.isEmpty(); }));
        QVERIFY(run.kept() == run.game.state());
    }

    // A kept game taken up, then the disk fills: the notice comes on both
    // boards, without a window or the keyboard, and goes once there is room.
    void aGameTakenUpThatCannotBeKeptSaysSo()
    {
        KeptRun run;
        run.keepBeforehand(KeptGame::write(aGameInPlay()));
        auto yes = answerNextMessage(QMessageBox::Yes);
        run.flow.splashFinished();
        QVERIFY(answered(yes));
        flushDeletes();
        QVERIFY(run.own() && !run.own()->keepingNotice()->isVisible());
        const QRect clientArea = run.own()->clientArea()->geometry();
        const QSize boardSize = run.own()->size();
        {
            FileSizeLimit full(100);
            run.game.setShipSunk(0, true);
            run.keeper.writeNow();
        }
        QVERIFY(run.own()->keepingNotice()->isVisible());
        QVERIFY(run.enemy()->keepingNotice()->isVisible());
        // The menu bar holds it as it is: nothing of the board moves.
        QCOMPARE(run.own()->clientArea()->geometry(), clientArea);
        QCOMPARE(run.own()->size(), boardSize);
        QCOMPARE(visibleWindows(), 2);
        QCOMPARE(QApplication::activeWindow(), run.own());
        // Room again: kept without another mark, and the notice goes.
        QTRY_VERIFY_WITH_TIMEOUT(!run.own()->keepingNotice()->isVisible(), GameKeeper::RetryDelay * 5);
        QVERIFY(run.kept() == run.game.state());
    }
};

QTEST_MAIN(TestResumeFlow)
#include "test_resumeflow.moc"
