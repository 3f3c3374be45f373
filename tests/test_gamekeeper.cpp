// SPDX-License-Identifier: GPL-3.0-or-later
// The kept game on disk: where it lives, how it is written, what is refused
// and moved aside, and one keeper per user at a time.
#include "app/gamekeeper.h"
#include "game/game.h"
#include "playedgame.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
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

// Lets writes past `bytes` fail, as on a full disk, while it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_before{};
    void (*m_signal)(int) = nullptr;
};

using Spoil = std::function<void(const QString &path, const QString &directory)>;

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
        QDir(m_home.path()).removeRecursively();
    }

    void theDirectoryFollowsXdgStateHome_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set") << QByteArray("/var/tmp/estado") << QStringLiteral("/var/tmp/estado/ondamar");
        QTest::newRow("unset") << QByteArray() << QStringLiteral("/home/jugador/.local/state/ondamar");
        QTest::newRow("relative") << QByteArray("estado") << QStringLiteral("/home/jugador/.local/state/ondamar");
    }
    void theDirectoryFollowsXdgStateHome()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QString, expected);
        const QByteArray home = qgetenv("HOME");
        const QByteArray state = qgetenv("XDG_STATE_HOME");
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
        QVERIFY(keeper.claim());
        QVERIFY(!keeper.hasKeptGame());
        Game game;
        playSome(game);
        keeper.keep(game);
        QVERIFY(keeper.hasKeptGame());
        QCOMPARE(modeOf(m_directory), mode_t(0700));
        QCOMPARE(modeOf(m_home.path() + QStringLiteral("/state")), mode_t(0700));
        QCOMPARE(modeOf(keeper.filePath()), mode_t(0600));
        QCOMPARE(contents(keeper.filePath()), KeptGame::write(game));
        QVERIFY(!keeper.isWritePending());
    }

    // Changes close together share one write, which comes within a second,
    // and then no timer is left running.
    void changesAreWrittenSoonAndTogether()
    {
        GameKeeper keeper(m_directory);
        QVERIFY(keeper.claim());
        Game game;
        keeper.keep(game);
        const QByteArray before = contents(keeper.filePath());
        QElapsedTimer clock;
        clock.start();
        playSome(game);
        QVERIFY(keeper.isWritePending());
        QCOMPARE(contents(keeper.filePath()), before);
        QTRY_COMPARE_WITH_TIMEOUT(contents(keeper.filePath()), KeptGame::write(game), 2000);
        QVERIFY(clock.elapsed() < 1000 + 100);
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
            QVERIFY(keeper.claim());
            keeper.keep(game);
            game.enemyBoard().markAttack({9, 0}, PopupChoice::Negative); // pending when the run ends
        }
        GameKeeper next(m_directory);
        QVERIFY(next.claim());
        QVERIFY(next.hasKeptGame());
        Game back;
        const GameKeeper::Taken taken = next.take(back);
        QCOMPARE(taken.refusal, Refusal::None);
        QVERIFY(taken.movedTo.isEmpty());
        QVERIFY(back == game);
        QVERIFY(next.hasKeptGame()); // still kept until a new game replaces it
    }

    void thePlayersOwnEndLeavesNothing()
    {
        GameKeeper keeper(m_directory);
        QVERIFY(keeper.claim());
        Game game;
        keeper.keep(game);
        game.setShipSunk(2, true);
        keeper.forget();
        QVERIFY(!keeper.hasKeptGame());
        QVERIFY(!QFileInfo::exists(keeper.filePath()));
        QVERIFY(!keeper.isWritePending());
        game.setShipSunk(3, true);
        QVERIFY(!keeper.isWritePending());
        QTest::qWait(GameKeeper::WriteDelay + 100);
        QVERIFY(!QFileInfo::exists(keeper.filePath()));
    }

    // A write cut off part way (here: the disk fills) leaves the game kept
    // before it whole, and the player hears of it once.
    void aFailedWriteLeavesTheLastGameWhole()
    {
        GameKeeper keeper(m_directory);
        QVERIFY(keeper.claim());
        QSignalSpy failed(&keeper, &GameKeeper::writeFailed);
        Game game;
        playSome(game);
        keeper.keep(game);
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
        QVERIFY(failed.at(0).at(0).toString().contains(keeper.filePath()));
        QCOMPARE(QDir(m_directory).entryList(QDir::Files | QDir::Hidden).size(), 2); // the file and the lock
        // Room again: the next change is kept, and nothing more is said.
        game.setShipSunk(3, true);
        keeper.writeNow();
        QCOMPARE(contents(keeper.filePath()), KeptGame::write(game));
        QCOMPARE(failed.size(), 1);
    }

    void aFolderThatCannotBeMadeDoesNotStopPlay()
    {
        GameKeeper keeper(QStringLiteral("/dev/null/ondamar"));
        QVERIFY(keeper.claim());
        QSignalSpy failed(&keeper, &GameKeeper::writeFailed);
        Game game;
        keeper.keep(game);
        playSome(game);
        keeper.writeNow();
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.at(0).at(0).toString().startsWith(QStringLiteral("no se puede crear la carpeta")));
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
        QTest::newRow("newer version") << bytes(QByteArray(whole).replace("\"version\": 1", "\"version\": 9"))
                                       << Refusal::NewerVersion;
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
        QVERIFY(keeper.claim());
        spoil(keeper.filePath(), m_directory);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(keeper.hasKeptGame());
        Game game;
        playSome(game);
        const Game before(game);
        const GameKeeper::Taken taken = keeper.take(game);
        QCOMPARE(taken.refusal, reason);
        QVERIFY(game == before);
        QCOMPARE(taken.movedTo, keeper.filePath() + QStringLiteral(".bad"));
        QVERIFY(QFileInfo::exists(taken.movedTo) || isSymLink(taken.movedTo));
        QVERIFY(!keeper.hasKeptGame());
        if (reason == Refusal::SymbolicLink) // the link moved, not what it points to
            QVERIFY(isSymLink(taken.movedTo));
    }

    void aSecondSpoiledFileKeepsTheFirstAside()
    {
        GameKeeper keeper(m_directory);
        QVERIFY(keeper.claim());
        Game game;
        QVERIFY(writeFile(keeper.filePath(), "uno"));
        QCOMPARE(keeper.take(game).movedTo, keeper.filePath() + QStringLiteral(".bad"));
        QVERIFY(writeFile(keeper.filePath(), "dos"));
        QCOMPARE(keeper.take(game).movedTo, keeper.filePath() + QStringLiteral(".2.bad"));
        QCOMPARE(contents(keeper.filePath() + QStringLiteral(".bad")), QByteArray("uno"));
        QCOMPARE(contents(keeper.filePath() + QStringLiteral(".2.bad")), QByteArray("dos"));
    }

    // Another run of the same user (another display) holds the file: this
    // one neither asks, nor reads, nor writes; the holder's game stays its own.
    void oneRunKeepsAtATime()
    {
        Game first;
        playSome(first);
        auto holder = std::make_unique<GameKeeper>(m_directory);
        QVERIFY(holder->claim());
        holder->keep(first);
        // However long the holder's game lasts, its claim stands.
        const QString lock = m_directory + QStringLiteral("/partida.lock");
        QFile lockFile(lock);
        QVERIFY(lockFile.open(QIODevice::ReadWrite));
        QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-3 * 3600), QFileDevice::FileModificationTime));
        lockFile.close();

        GameKeeper other(m_directory);
        QVERIFY(!other.claim());
        QVERIFY(!other.hasKeptGame());
        Game second;
        other.keep(second);
        second.setShipSunk(0, true);
        other.writeNow();
        other.forget();
        QCOMPARE(contents(holder->filePath()), KeptGame::write(first));

        holder.reset(); // that run ends: the next one may keep
        GameKeeper next(m_directory);
        QVERIFY(next.claim());
        QVERIFY(next.hasKeptGame());
    }

private:
    QTemporaryDir m_home;
    QString m_directory;
};

QTEST_GUILESS_MAIN(TestGameKeeper)
#include "test_gamekeeper.moc"
