// SPDX-License-Identifier: GPL-3.0-or-later
// The kept game on disk: where it lives, how it is written, what is refused
// and moved aside, each run's game beside the others', and the folders and
// files that are not the player's own.
#include "app/gamekeeper.h"
#include "app/keptfolder.h"
#include "game/game.h"
#include "filesizelimit.h"
#include "playedgame.h"

#include <QDateTime>
#include <QProcess>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using KeptGame::Refusal;
Q_DECLARE_METATYPE(Refusal)

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

mode_t modeOf(const QString &path)
{
    struct stat status{};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

bool isSymLink(const QString &path)
{
    struct stat status{};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

using Spoil = std::function<void(const QString &path, const QString &directory)>;
using Setup = std::function<void(const QString &directory)>;

// What a start finds: the games it may offer (their countries), and the
// files it had to move aside.
struct Found {
    QList<GameState> games;
    QList<GameKeeper::Refused> refused;
};

Found findUnfinished(GameKeeper &keeper)
{
    Found found;
    for (const GameKeeper::Offer &offer : keeper.unfinishedGames(&found.refused))
        found.games << offer.state;
    return found;
}

GameState aGame(int ownCountry)
{
    Game game;
    playSome(game);
    game.setCountries(ownCountry, 1);
    return game.state();
}

// Keeps `game` with a keeper of its own that ends at once, as a run that is killed.
void keepAndEnd(const QString &directory, const GameState &game)
{
    GameKeeper keeper(directory);
    Game kept;
    kept.setState(game);
    keeper.keep(kept);
    keeper.writeNow();
}

} // namespace

class TestGameKeeper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QVERIFY(m_home.isValid());
        m_directory = m_home.path() + QStringLiteral("/state/ondamar");
    }
    void cleanup()
    {
        if (!m_mounted.isEmpty())
            ::umount2(QFile::encodeName(m_mounted).constData(), MNT_DETACH);
        m_mounted.clear();
        QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+rwx"), m_home.path()});
        QDir(m_home.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_home.path()));
    }

    // The names games are kept under, and only those, are looked at for offers.
    void keptNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        QTest::newRow("first run's") << "partida.json" << true;
        QTest::newRow("second run's") << "partida-2.json" << true;
        QTest::newRow("beyond the runs at once") << "partida-123.json" << true;
        QTest::newRow("no number") << "partida-.json" << false;
        QTest::newRow("a word") << "partida-dos.json" << false;
        QTest::newRow("a sign") << "partida--2.json" << false;
        QTest::newRow("another end") << "partida.json.bak" << false;
        QTest::newRow("a lock") << "partida.lock" << false;
        QTest::newRow("a cut write") << ".partida.json.89abcdef.tmp" << false;
        QTest::newRow("put aside") << "partida.json.bad" << false;
        QTest::newRow("capitals") << "Partida.json" << false;
        QTest::newRow("Arabic-Indic digit") << QStringLiteral("partida-\u0662.json") << false;
        QTest::newRow("the ends alone") << "partidajson" << false;
        QTest::newRow("empty") << "" << false;
    }
    void keptNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, kept);
        QCOMPARE(GameKeeper::isKeptName(name), kept);
    }

    void theDirectoryFollowsXdgStateHome_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set") << QByteArray("/var/tmp/estado") << QStringLiteral("/var/tmp/estado/ondamar");
        QTest::newRow("unset") << QByteArray() << QStringLiteral("/home/jugador/.local/state/ondamar");
        QTest::newRow("relative") << QByteArray("estado") << QStringLiteral("/home/jugador/.local/state/ondamar");
        // No HOME at all (a start from a service, `env -i`): the account's own home.
        const passwd *account = ::getpwuid(::getuid());
        QTest::newRow("no HOME") << QByteArray() << QFile::decodeName(account->pw_dir) + QStringLiteral("/.local/state/ondamar");
    }
    void theDirectoryFollowsXdgStateHome()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QString, expected);
        const QByteArray home = qgetenv("HOME");
        const QByteArray state = qgetenv("XDG_STATE_HOME");
        if (QByteArray(QTest::currentDataTag()) == "no HOME")
            qunsetenv("HOME");
        else
            qputenv("HOME", "/home/jugador");
        if (variable.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", variable);
        const QString directory = GameKeeper::defaultDirectory();
        qputenv("HOME", home);
        if (state.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", state);
        QCOMPARE(directory, expected);
    }

    void keepingWritesAtOnceInAPrivateFolder()
    {
        GameKeeper keeper(m_directory);
        QVERIFY(findUnfinished(keeper).games.isEmpty());
        Game game;
        playSome(game);
        keeper.keep(game);
        keeper.writeNow();
        QCOMPARE(keeper.filePath(), m_directory + QStringLiteral("/partida.json"));
        QCOMPARE(modeOf(m_directory), mode_t(0700));
        QCOMPARE(modeOf(m_home.path() + QStringLiteral("/state")), mode_t(0700));
        QCOMPARE(modeOf(keeper.filePath()), mode_t(0600));
        QCOMPARE(modeOf(m_directory + QStringLiteral("/partida.lock")), mode_t(0600));
        QCOMPARE(contents(keeper.filePath()), KeptGame::write(game));
        QVERIFY(!keeper.isWritePending());
        // Nothing but the file and its lock: no temporary file is left.
        QCOMPARE(QDir(m_directory).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // Changes close together share one write, which comes soon, and then
    // no timer is left running.
    void changesAreWrittenSoonAndTogether()
    {
        GameKeeper keeper(m_directory);
        Game game;
        keeper.keep(game);
        keeper.writeNow();
        const QByteArray before = contents(keeper.filePath());
        playSome(game);
        QVERIFY(keeper.isWritePending());
        QCOMPARE(contents(keeper.filePath()), before);
        QTRY_COMPARE_WITH_TIMEOUT(contents(keeper.filePath()), KeptGame::write(game), 5000);
        QVERIFY(!keeper.isWritePending());
        QTest::qWait(2 * GameKeeper::WriteDelay);
        QVERIFY(!keeper.isWritePending()); // idle: nothing wakes

        game.setShipSunk(0, true);
        keeper.writeNow();
        QVERIFY(!keeper.isWritePending());
        QCOMPARE(contents(keeper.filePath()), KeptGame::write(game));
    }

    void aKeptGameIsTakenUpAsItWas()
    {
        Game game;
        playSome(game);
        {
            GameKeeper keeper(m_directory);
            keeper.keep(game);
            game.enemyBoard().markAttack({9, 0}, PopupChoice::Negative); // pending when the run ends
        }
        GameKeeper next(m_directory);
        const Found found = findUnfinished(next);
        QVERIFY(found.refused.isEmpty());
        QCOMPARE(found.games.size(), 1);
        QVERIFY(found.games.first() == game.state());
        // Still kept until a new game replaces it.
        QVERIFY(QFileInfo::exists(m_directory + QStringLiteral("/partida.json")));
    }

    void thePlayersOwnEndLeavesNothing()
    {
        GameKeeper keeper(m_directory);
        Game game;
        keeper.keep(game);
        game.setShipSunk(2, true);
        QVERIFY(keeper.forget());
        QVERIFY(!QFileInfo::exists(keeper.filePath()));
        QVERIFY(!keeper.isWritePending());
        game.setShipSunk(3, true);
        QVERIFY(!keeper.isWritePending());
        QTest::qWait(GameKeeper::WriteDelay + 100);
        QVERIFY(!QFileInfo::exists(keeper.filePath()));
    }

    // A write cut off part way (here: the disk fills) leaves the game kept
    // before it whole, and the player hears of it once, in Spanish.
    void aFailedWriteLeavesTheLastGameWhole()
    {
        GameKeeper keeper(m_directory);
        QSignalSpy failed(&keeper, &GameKeeper::writeFailed);
        Game game;
        playSome(game);
        keeper.keep(game);
        keeper.writeNow();
        const QByteArray kept = contents(keeper.filePath());
        {
            FileSizeLimit full(100);
            game.setShipSunk(1, true);
            keeper.writeNow();
            game.setShipSunk(2, true);
            keeper.writeNow();
        }
        QCOMPARE(contents(keeper.filePath()), kept);
        QCOMPARE(failed.size(), 1);
        const QString reason = failed.at(0).at(0).toString();
        QVERIFY2(reason.contains(keeper.filePath()), qPrintable(reason));
        QVERIFY2(reason.endsWith(QStringLiteral("el archivo supera el tamaño permitido")), qPrintable(reason));
        QCOMPARE(QDir(m_directory).entryList(QDir::Files | QDir::Hidden).size(), 2); // the file and the lock
        // Room again: the next change is kept, and nothing more is said.
        game.setShipSunk(3, true);
        keeper.writeNow();
        QCOMPARE(contents(keeper.filePath()), KeptGame::write(game));
        QCOMPARE(failed.size(), 1);
    }

    // A mark made while the disk is full is kept once there is room again,
    // without another change: the failed write is tried again, later and
    // later, and the game is said to be kept again.
    void aMarkMadeOnAFullDiskIsKeptOnceThereIsRoom()
    {
        GameKeeper keeper(m_directory);
        QSignalSpy failed(&keeper, &GameKeeper::writeFailed);
        QSignalSpy keptAgain(&keeper, &GameKeeper::keptAgain);
        Game game;
        playSome(game);
        keeper.keep(game);
        keeper.writeNow();
        {
            FileSizeLimit full(100);
            game.setShipSunk(4, !game.shipSunk(4));
            keeper.writeNow();
            QCOMPARE(failed.size(), 1);
            QVERIFY(keeper.isRetryPending());
        }
        QVERIFY(contents(keeper.filePath()) != KeptGame::write(game));
        QTRY_COMPARE_WITH_TIMEOUT(contents(keeper.filePath()), KeptGame::write(game), GameKeeper::RetryDelay * 5);
        QTRY_COMPARE(keptAgain.size(), 1);
        QVERIFY(!keeper.isRetryPending()); // idle again
        QCOMPARE(failed.size(), 1);
    }

    // A game play cannot reach is never written over the last sound one.
    void anImpossibleGameIsNotWritten()
    {
        GameKeeper keeper(m_directory);
        QSignalSpy failed(&keeper, &GameKeeper::writeFailed);
        Game game;
        playSome(game);
        keeper.keep(game);
        keeper.writeNow();
        const QByteArray kept = contents(keeper.filePath());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not kept")));
        game.enemyBoard().setMark({0, 0}, Mark::Ship);
        keeper.writeNow();
        QCOMPARE(contents(keeper.filePath()), kept);
        QCOMPARE(failed.size(), 1);
    }

    // Where nothing can be kept, nothing is offered, and the first game
    // kept says why, in Spanish.
    void unusableFoldersAreToldAndNeverRead_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("reason");
        const auto planted = [](const QString &directory) {
            QVERIFY(QDir().mkpath(directory));
            QVERIFY(writeFile(directory + QStringLiteral("/partida.json"), KeptGame::write(aGame(2))));
        };
        QTest::newRow("cannot be made") << Setup([](const QString &) {}) << QStringLiteral("no se puede crear la carpeta");
        QTest::newRow("a file") << Setup([](const QString &directory) {
            QVERIFY(QDir().mkpath(QFileInfo(directory).path()));
            QVERIFY(writeFile(directory, "no soy una carpeta"));
        }) << QStringLiteral("no es una carpeta");
        QTest::newRow("a link to a folder") << Setup([planted](const QString &directory) {
            const QString elsewhere = directory + QStringLiteral("-otra");
            planted(elsewhere);
            QVERIFY(QFile::link(elsewhere, directory));
        }) << QStringLiteral("no es una carpeta");
        QTest::newRow("writable by everyone") << Setup([planted](const QString &directory) {
            planted(directory);
            QVERIFY(::chmod(QFile::encodeName(directory).constData(), 0777) == 0);
        }) << QStringLiteral("otros usuarios pueden escribir");
        QTest::newRow("writable by the group") << Setup([planted](const QString &directory) {
            planted(directory);
            QVERIFY(::chmod(QFile::encodeName(directory).constData(), 0770) == 0);
        }) << QStringLiteral("otros usuarios pueden escribir");
        QTest::newRow("another user's") << Setup([planted](const QString &directory) {
            planted(directory);
            QVERIFY(::chown(QFile::encodeName(directory).constData(), 65534, 65534) == 0);
        }) << QStringLiteral("es de otro usuario");
    }
    void unusableFoldersAreToldAndNeverRead()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, reason);
        const QByteArray row = QTest::currentDataTag();
        if (row == "another user's" && ::geteuid() != 0)
            QSKIP("only root can give a folder away");
        const QString directory = row == "cannot be made" ? QStringLiteral("/dev/null/ondamar") : m_directory;
        setup(directory);
        if (QTest::currentTestFailed())
            return;
        GameKeeper keeper(directory);
        QSignalSpy failed(&keeper, &GameKeeper::writeFailed);
        const Found found = findUnfinished(keeper);
        QVERIFY(found.games.isEmpty());
        QVERIFY(found.refused.isEmpty()); // no message about a game there is none to take up
        Game game;
        keeper.keep(game);
        playSome(game);
        keeper.writeNow();
        QCOMPARE(failed.size(), 1);
        const QString told = failed.at(0).at(0).toString();
        QVERIFY2(told.contains(reason), qPrintable(told));
        QVERIFY2(told.contains(directory), qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("No such")) && !told.contains(QStringLiteral("ermission")), qPrintable(told));
    }

    // The lock dies with its run, whatever it holds: what a power cut, another
    // host or an older version left there never stops a game being offered.
    void whatALockHoldsDoesNotMatter_data()
    {
        QTest::addColumn<QByteArray>("lock");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("zeros of a power cut") << QByteArray(64, '\0');
        QTest::newRow("garbled") << QByteArray("\xff\xfe garbage \n\n\n");
        QTest::newRow("another host") << QByteArray("1\nondamar\notro-ordenador\n");
        QTest::newRow("a live process's pid") << QByteArray::number(::getppid()) + "\nondamar\n" + QSysInfo::machineHostName().toUtf8() + '\n';
    }
    void whatALockHoldsDoesNotMatter()
    {
        QFETCH(QByteArray, lock);
        const GameState game = aGame(6);
        keepAndEnd(m_directory, game);
        QVERIFY(writeFile(m_directory + QStringLiteral("/partida.lock"), lock));
        GameKeeper next(m_directory);
        const Found found = findUnfinished(next);
        QCOMPARE(found.games.size(), 1);
        QVERIFY(found.games.first() == game);
    }

    // A lock held by a live process, whatever it holds, keeps its game from others.
    void aGameHeldByAnotherProcessIsNotOffered()
    {
        keepAndEnd(m_directory, aGame(6));
        QProcess holder;
        // One process holds it, so that its end lets it go.
        holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 9>\"$1\"; flock 9; echo held; exec sleep 60"),
                                            QStringLiteral("sh"), m_directory + QStringLiteral("/partida.lock")});
        QVERIFY(holder.waitForReadyRead(10000));
        {
            GameKeeper other(m_directory);
            QVERIFY(findUnfinished(other).games.isEmpty());
        }
        holder.kill();
        holder.waitForFinished();
        GameKeeper after(m_directory);
        QCOMPARE(findUnfinished(after).games.size(), 1);
    }

    // Two runs at once (two displays): each keeps its own game, neither
    // writes over the other's, nor offers it while its run lives.
    void twoRunsKeepTwoGames()
    {
        Game first;
        first.setState(aGame(2));
        Game second;
        second.setState(aGame(7));
        auto one = std::make_unique<GameKeeper>(m_directory);
        one->keep(first);
        one->writeNow();
        auto two = std::make_unique<GameKeeper>(m_directory);
        QVERIFY(findUnfinished(*two).games.isEmpty());
        two->keep(second);
        second.setShipSunk(0, !second.shipSunk(0));
        first.setShipSunk(9, !first.shipSunk(9));
        one->writeNow();
        two->writeNow();
        QVERIFY(one->filePath() != two->filePath());
        QCOMPARE(contents(one->filePath()), KeptGame::write(first));
        QCOMPARE(contents(two->filePath()), KeptGame::write(second));

        // Both killed: the next start offers both, the newest first.
        QFile touched(one->filePath());
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        touched.close();
        one.reset();
        two.reset();
        GameKeeper next(m_directory);
        const Found found = findUnfinished(next);
        QCOMPARE(found.games.size(), 2);
        QVERIFY(found.games.at(0) == first.state());
        QVERIFY(found.games.at(1) == second.state());
    }

    // A start that declines a game and then plays its own puts the new
    // game in the declined one's place.
    void aDeclinedGameGivesWayToTheNextGame()
    {
        keepAndEnd(m_directory, aGame(2));
        GameKeeper next(m_directory);
        const QList<GameKeeper::Offer> offers = next.unfinishedGames();
        QCOMPARE(offers.size(), 1);
        next.decline(offers.first().fileName);
        {
            GameKeeper other(m_directory); // held until then: not offered elsewhere
            QVERIFY(other.unfinishedGames().isEmpty());
        }
        Game fresh;
        fresh.reset(8, 8);
        next.keep(fresh);
        next.writeNow();
        QCOMPARE(next.filePath(), m_directory + u'/' + offers.first().fileName);
        QCOMPARE(contents(next.filePath()), KeptGame::write(fresh));
        QCOMPARE(QDir(m_directory).entryList({QStringLiteral("*.json")}).size(), 1);
    }

    // A start that takes one game up keeps it in its own file, and leaves
    // the others, declined or not asked about, for the next start.
    void takingOneUpLeavesTheOthersKept()
    {
        keepAndEnd(m_directory, aGame(2));
        {
            GameKeeper holder(m_directory); // a second file in use, then left
            Game other;
            other.setState(aGame(3));
            holder.keep(other);
            keepAndEnd(m_directory, aGame(5)); // a third, while the second is held
        }
        GameKeeper next(m_directory);
        const QList<GameKeeper::Offer> offers = next.unfinishedGames();
        QCOMPARE(offers.size(), 3);
        next.decline(offers.at(0).fileName);
        next.takeUp(offers.at(1).fileName);
        Game game;
        game.setState(offers.at(1).state);
        next.keep(game);
        next.writeNow();
        QCOMPARE(next.filePath(), m_directory + u'/' + offers.at(1).fileName);
        GameKeeper other(m_directory);
        QStringList left;
        for (const GameKeeper::Offer &offer : other.unfinishedGames())
            left << offer.fileName;
        left.sort();
        QStringList expected{offers.at(0).fileName, offers.at(2).fileName};
        expected.sort();
        QCOMPARE(left, expected);
    }

    // A link planted at the file's name is replaced, never written through.
    void aLinkAtTheFileIsNeverFollowed()
    {
        GameKeeper keeper(m_directory);
        Game game;
        playSome(game);
        keeper.keep(game);
        keeper.writeNow();
        const QString target = m_home.path() + QStringLiteral("/otro-archivo");
        QVERIFY(writeFile(target, "de otro programa"));
        QVERIFY(QFile::remove(keeper.filePath()));
        QVERIFY(QFile::link(target, keeper.filePath()));
        game.setShipSunk(5, !game.shipSunk(5));
        keeper.writeNow();
        QCOMPARE(contents(target), QByteArray("de otro programa"));
        QVERIFY(!isSymLink(keeper.filePath()));
        QCOMPARE(contents(keeper.filePath()), KeptGame::write(game));
        // And the player's own end removes the link's replacement, not the target.
        QVERIFY(QFile::remove(keeper.filePath()));
        QVERIFY(QFile::link(target, keeper.filePath()));
        QVERIFY(keeper.forget());
        QCOMPARE(contents(target), QByteArray("de otro programa"));
    }

    void spoiledFilesAreMovedAsideWithTheirReason_data()
    {
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<Refusal>("reason");
        const auto bytes = [](QByteArray content) {
            return Spoil([content](const QString &path, const QString &) { QVERIFY(writeFile(path, content)); });
        };
        Game game;
        playSome(game);
        const QByteArray whole = KeptGame::write(game);
        QTest::newRow("empty") << bytes(QByteArray()) << Refusal::Empty;
        QTest::newRow("truncated") << bytes(whole.left(200)) << Refusal::Truncated;
        QTest::newRow("not the format") << bytes("<html></html>") << Refusal::NotTheFormat;
        QTest::newRow("country 9") << bytes(QByteArray(whole).replace("\"ownCountry\": 4", "\"ownCountry\": 9"))
                                   << Refusal::OutOfRange;
        QTest::newRow("larger than any real one") << bytes(QByteArray(KeptGame::SizeLimit + 1, ' ') + whole)
                                                  << Refusal::TooLarge;
        QTest::newRow("a folder") << Spoil([](const QString &path, const QString &) {
            QVERIFY(QDir().mkpath(path + QStringLiteral("/dentro")));
        }) << Refusal::NotARegularFile;
        QTest::newRow("a named pipe") << Spoil([](const QString &path, const QString &) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }) << Refusal::NotARegularFile;
        QTest::newRow("a link to a sound game") << Spoil([whole](const QString &path, const QString &directory) {
            const QString elsewhere = directory + QStringLiteral("/../otra.json");
            QVERIFY(writeFile(elsewhere, whole));
            QVERIFY(QFile::link(elsewhere, path));
        }) << Refusal::SymbolicLink;
        QTest::newRow("a dangling link") << Spoil([](const QString &path, const QString &) {
            QVERIFY(QFile::link(QStringLiteral("/nonexistent/partida.json"), path));
        }) << Refusal::SymbolicLink;
        QTest::newRow("unreadable") << Spoil([whole](const QString &path, const QString &) {
            QVERIFY(writeFile(path, whole));
            QVERIFY(QFile::setPermissions(path, {}));
        }) << Refusal::Unreadable;
    }
    void spoiledFilesAreMovedAsideWithTheirReason()
    {
        QFETCH(Spoil, spoil);
        QFETCH(Refusal, reason);
        if (reason == Refusal::Unreadable && ::geteuid() == 0)
            QSKIP("root reads every file");
        GameKeeper keeper(m_directory);
        const QString path = m_directory + QStringLiteral("/partida.json");
        spoil(path, m_directory);
        if (QTest::currentTestFailed())
            return;
        const Found found = findUnfinished(keeper);
        QVERIFY(found.games.isEmpty());
        QCOMPARE(found.refused.size(), 1);
        QCOMPARE(found.refused.first().refusal, reason);
        const QString movedTo = found.refused.first().movedTo;
        QCOMPARE(movedTo, path + QStringLiteral(".bad"));
        QVERIFY(QFileInfo::exists(movedTo) || isSymLink(movedTo));
        QVERIFY(!QFileInfo::exists(path) && !isSymLink(path));
        if (reason == Refusal::SymbolicLink) // the link moved, not what it points to
            QVERIFY(isSymLink(movedTo));
    }

    void aSecondSpoiledFileKeepsTheFirstAside()
    {
        const QString path = m_directory + QStringLiteral("/partida.json");
        {
            GameKeeper keeper(m_directory);
            QVERIFY(writeFile(path, "uno"));
            QCOMPARE(findUnfinished(keeper).refused.first().movedTo, path + QStringLiteral(".bad"));
        }
        GameKeeper keeper(m_directory);
        QVERIFY(writeFile(path, "dos"));
        QCOMPARE(findUnfinished(keeper).refused.first().movedTo, path + QStringLiteral(".2.bad"));
        QCOMPARE(contents(path + QStringLiteral(".bad")), QByteArray("uno"));
        QCOMPARE(contents(path + QStringLiteral(".2.bad")), QByteArray("dos"));
    }

    // A newer Ondamar's game (the same home on another machine, a downgrade)
    // is that version's to take up: left where it is, untouched, never
    // offered here nor written over; the new game takes another name.
    void aNewerVersionsGameStaysWhereItIs()
    {
        Game game;
        playSome(game);
        const QByteArray newer = KeptGame::write(game).replace("\"version\": 1", "\"version\": 9");
        QVERIFY(QDir().mkpath(m_directory));
        const QString path = m_directory + QStringLiteral("/partida.json");
        QVERIFY(writeFile(path, newer));
        GameKeeper keeper(m_directory);
        const Found found = findUnfinished(keeper);
        QVERIFY(found.games.isEmpty());
        QCOMPARE(found.refused.size(), 1);
        QCOMPARE(found.refused.first().refusal, Refusal::NewerVersion);
        QVERIFY(found.refused.first().movedTo.isEmpty());
        Game fresh;
        fresh.reset(2, 3);
        keeper.keep(fresh);
        playSome(fresh);
        keeper.writeNow();
        QCOMPARE(keeper.filePath(), m_directory + QStringLiteral("/partida-2.json"));
        QVERIFY(keeper.forget());
        QCOMPARE(contents(path), newer);
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".bad")));
        // Nor does a later start move it.
        GameKeeper later(m_directory);
        QCOMPARE(findUnfinished(later).refused.size(), 1);
        QCOMPARE(contents(path), newer);
    }

    // Only a live run's lock hides its game. A lock that cannot be had for
    // any other reason offers the game all the same; one that cannot be made
    // in an empty folder is named with its true cause when the game is kept.
    void onlyALiveRunHidesAGame_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("readOnlyDisk");
        QTest::addColumn<QString>("told");
        const auto atLock = [](std::function<bool(const QString &lock, const QString &directory)> plant) {
            return Setup([plant](const QString &directory) {
                const QString lock = directory + QStringLiteral("/partida.lock");
                QVERIFY(QFile::remove(lock));
                QVERIFY(plant(lock, directory));
            });
        };
        QTest::newRow("a link to another file") << atLock([](const QString &lock, const QString &directory) {
            return writeFile(directory + QStringLiteral("/../otro"), "de otro programa")
                && QFile::link(directory + QStringLiteral("/../otro"), lock);
        }) << false << QString();
        QTest::newRow("a dangling link") << atLock([](const QString &lock, const QString &) {
            return QFile::link(QStringLiteral("/nonexistent/partida.lock"), lock);
        }) << false << QString();
        QTest::newRow("a folder") << atLock([](const QString &lock, const QString &) { return QDir().mkpath(lock); })
                                  << false << QString();
        QTest::newRow("a read-only disk, no lock file") << atLock([](const QString &, const QString &) { return true; })
                                                        << true << QStringLiteral("el disco es de solo lectura");
        QTest::newRow("a read-only disk, a lock file") << Setup([](const QString &) {}) << true
                                                       << QStringLiteral("el disco es de solo lectura");
    }
    void onlyALiveRunHidesAGame()
    {
        QFETCH(Setup, setup);
        QFETCH(bool, readOnlyDisk);
        QFETCH(QString, told);
        const QString directory = readOnlyDisk ? mountSmallDisk() : m_directory;
        if (QTest::currentTestFailed() || directory.isEmpty())
            return;
        const GameState game = aGame(6);
        keepAndEnd(directory, game);
        setup(directory);
        if (QTest::currentTestFailed())
            return;
        if (readOnlyDisk)
            QVERIFY(remountReadOnly());
        GameKeeper keeper(directory);
        QSignalSpy failed(&keeper, &GameKeeper::writeFailed);
        const QList<GameKeeper::Offer> offers = keeper.unfinishedGames();
        QCOMPARE(offers.size(), 1);
        QVERIFY(offers.first().state == game);
        const QString lock = directory + QStringLiteral("/partida.lock");
        QVERIFY(!isSymLink(lock) || readOnlyDisk);
        if (QByteArray(QTest::currentDataTag()) == "a link to another file")
            QCOMPARE(contents(directory + QStringLiteral("/../otro")), QByteArray("de otro programa"));
        // Taken up, it plays; where it cannot be kept, the player hears the true cause.
        keeper.takeUp(offers.first().fileName);
        Game taken;
        taken.setState(offers.first().state);
        keeper.keep(taken);
        taken.setShipSunk(9, !taken.shipSunk(9));
        keeper.writeNow();
        if (told.isEmpty()) {
            QCOMPARE(failed.size(), 0);
            QCOMPARE(contents(keeper.filePath()), KeptGame::write(taken));
        } else {
            QCOMPARE(failed.size(), 1);
            QVERIFY2(failed.first().first().toString().contains(told), qPrintable(failed.first().first().toString()));
        }
    }

    // An empty folder on a read-only disk: a new game cannot be kept, and
    // the player hears why, not that too many games are open.
    void anEmptyReadOnlyFolderSaysSo()
    {
        const QString directory = mountSmallDisk();
        if (QTest::currentTestFailed() || directory.isEmpty())
            return;
        { GameKeeper made(directory); } // the folder, empty
        QVERIFY(remountReadOnly());
        GameKeeper keeper(directory);
        QSignalSpy failed(&keeper, &GameKeeper::writeFailed);
        QVERIFY(keeper.unfinishedGames().isEmpty());
        Game game;
        keeper.keep(game);
        keeper.writeNow();
        QCOMPARE(failed.size(), 1);
        const QString reason = failed.first().first().toString();
        QVERIFY2(reason.contains(QStringLiteral("el disco es de solo lectura")), qPrintable(reason));
        QVERIFY2(reason.contains(directory), qPrintable(reason));
    }

    // What a write cut short by a kill leaves behind goes at the next start,
    // unless a live run is still writing it.
    void leftoversOfACutWriteAreCleared()
    {
        QVERIFY(QDir().mkpath(m_directory));
        const QString left = m_directory + QStringLiteral("/.partida.json.0123abcd.tmp");
        const QString beingWritten = m_directory + QStringLiteral("/.partida-2.json.89abcdef.tmp");
        const QString notOurs = m_directory + QStringLiteral("/.partida.json.guardada");
        QVERIFY(writeFile(left, "{\"format\": \"ondam"));
        QVERIFY(writeFile(beingWritten, "{"));
        QVERIFY(writeFile(notOurs, "del jugador"));
        QProcess writer; // holds its file as a live run's write does
        writer.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 9<\"$1\"; flock 9; echo held; exec sleep 60"),
                                            QStringLiteral("sh"), beingWritten});
        QVERIFY(writer.waitForReadyRead(10000));
        GameKeeper keeper(m_directory);
        keeper.unfinishedGames();
        QVERIFY(!QFileInfo::exists(left));
        QVERIFY(QFileInfo::exists(beingWritten));
        QVERIFY(QFileInfo::exists(notOurs));
        writer.kill();
        writer.waitForFinished();
        GameKeeper next(m_directory);
        next.unfinishedGames();
        QVERIFY(!QFileInfo::exists(beingWritten));
    }

    // A folder of the player's that others may read is made private; the
    // folders made on the way are private from the start.
    void aFolderOthersCanReadIsMadePrivate()
    {
        QVERIFY(QDir().mkpath(m_directory));
        QVERIFY(::chmod(QFile::encodeName(m_directory).constData(), 0755) == 0);
        KeptFolder folder(m_directory);
        QVERIFY2(folder.isOpen(), qPrintable(folder.error()));
        QCOMPARE(modeOf(m_directory), mode_t(0700));
    }

    // A folder where nothing can be removed: the game the player ended is
    // marked so, and never offered again.
    void anEndedGameIsNeverOfferedAgain()
    {
        if (::geteuid() == 0) {
            // Root writes in any folder: the same case runs as nobody.
            const QString self = QCoreApplication::applicationFilePath();
            QVERIFY(::chown(QFile::encodeName(m_home.path()).constData(), 65534, 65534) == 0);
            QVERIFY(::chmod(QFile::encodeName(m_home.path()).constData(), 0755) == 0);
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("ONDAMAR_TEST_HOME"), m_home.path());
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                    QStringLiteral("--clear-groups"), self,
                                                    QStringLiteral("anEndedGameIsNeverOfferedAgain")});
            QVERIFY(child.waitForFinished(60000));
            QCOMPARE(child.exitCode(), 0);
            return;
        }
        const QString home = qEnvironmentVariable("ONDAMAR_TEST_HOME", m_home.path());
        const QString directory = home + QStringLiteral("/nobody/ondamar");
        Game game;
        game.setState(aGame(3));
        {
            GameKeeper keeper(directory);
            keeper.keep(game);
            keeper.writeNow();
            QVERIFY(::chmod(QFile::encodeName(directory).constData(), 0500) == 0);
            QVERIFY(keeper.forget());
        }
        GameKeeper next(directory);
        const Found found = findUnfinished(next);
        QVERIFY(found.games.isEmpty());
        QVERIFY(found.refused.isEmpty());
        QVERIFY(::chmod(QFile::encodeName(directory).constData(), 0700) == 0);
    }

private:
    // A small disk of its own, unmounted at the test's end; empty when this
    // machine lets no test mount one.
    QString mountSmallDisk()
    {
        const QString mountPoint = m_home.path() + QStringLiteral("/disco");
        if (!QDir().mkpath(mountPoint))
            return {};
        if (::mount("ondamar-test", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=1m,mode=0700") != 0) {
            QTest::qSkip(qPrintable(QStringLiteral("a test disk cannot be mounted here: %1").arg(qt_error_string(errno))),
                         __FILE__, __LINE__);
            return {};
        }
        m_mounted = mountPoint;
        return mountPoint + QStringLiteral("/ondamar");
    }

    bool remountReadOnly() const
    {
        return ::mount(nullptr, QFile::encodeName(m_mounted).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    QTemporaryDir m_home;
    QString m_mounted;
    QString m_directory;
};

QTEST_GUILESS_MAIN(TestGameKeeper)
#include "test_gamekeeper.moc"
