// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gamekeeper.h"
#include "game/game.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

QString lockName(const QString &fileName)
{
    QString name = fileName;
    name.replace(QStringLiteral(".json"), QStringLiteral(".lock"));
    return name;
}

} // namespace

// The player's home: $HOME, else the account's own from the password
// database (a start from a service or `env -i` may leave HOME unset, and Qt
// would then take "/").
QString GameKeeper::homeDirectory()
{
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home))
        return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return QFile::decodeName(found->pw_dir);
    return home;
}

QString GameKeeper::defaultDirectory()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(base))
        base = homeDirectory() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/ondamar"));
}

QString GameKeeper::fileName(int n)
{
    return n == 1 ? QStringLiteral("partida.json") : QStringLiteral("partida-%1.json").arg(n);
}

bool GameKeeper::isKeptName(QStringView name)
{
    const QLatin1StringView prefix("partida"), suffix(".json");
    if (name.size() < prefix.size() + suffix.size() || !name.startsWith(prefix) || !name.endsWith(suffix))
        return false;
    const QStringView number = name.sliced(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (number.isEmpty())
        return true;
    return number.size() > 1 && number.front() == u'-'
        && std::all_of(number.begin() + 1, number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

GameKeeper::GameKeeper(const QString &directory, QObject *parent)
    : QObject(parent), m_folder(directory), m_writer(new QObject)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(WriteDelay);
    connect(&m_timer, &QTimer::timeout, this, &GameKeeper::write);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &GameKeeper::write);
    m_thread.setObjectName(QStringLiteral("keeper"));
    m_writer->moveToThread(&m_thread);
}

GameKeeper::~GameKeeper()
{
    writeNow();
    m_thread.quit();
    m_thread.wait();
    delete m_writer; // its thread is over: nothing else can reach it
    letGo(m_offered);
    letGo(m_declined);
    if (m_own)
        KeptFolder::unlock(m_own->lockFd);
}

QString GameKeeper::filePath() const
{
    return m_own ? m_folder.path() + u'/' + m_own->fileName : QString();
}

// The writer's thread starts with the first write: a start that finds
// nothing to write waits for no thread.
void GameKeeper::startWriter()
{
    if (!m_thread.isRunning())
        m_thread.start();
}

void GameKeeper::post(std::function<void()> job)
{
    startWriter();
    QMetaObject::invokeMethod(m_writer, std::move(job), Qt::QueuedConnection);
}

void GameKeeper::waitForWrites()
{
    startWriter();
    QMetaObject::invokeMethod(m_writer, [] {}, Qt::BlockingQueuedConnection);
    // What the writes reported is told now, not after the caller has gone on.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void GameKeeper::tellFailure(const QString &reason)
{
    if (m_failureTold)
        return;
    m_failureTold = true;
    Q_EMIT writeFailed(reason);
}

void GameKeeper::letGo(QList<Held> &held)
{
    for (const Held &file : std::as_const(held))
        KeptFolder::unlock(file.lockFd);
    held.clear();
}

QList<GameKeeper::Offer> GameKeeper::unfinishedGames(QList<Refused> *refused)
{
    QList<Offer> offers;
    if (!m_folder.isOpen())
        return offers; // the first write says why
    m_folder.removeLeftovers();
    QStringList names;
    for (const QString &name : m_folder.names()) {
        if (isKeptName(name))
            names << name;
    }
    // The newest first: the one the player most likely wants back.
    std::sort(names.begin(), names.end(), [this](const QString &a, const QString &b) {
        return m_folder.modified(a) > m_folder.modified(b);
    });
    for (const QString &name : std::as_const(names)) {
        if (m_own && m_own->fileName == name)
            continue;
        // Only a live run's lock hides its game. A lock that cannot be had for
        // another reason (a folder that cannot be written) hides nothing: the
        // game is offered all the same, and its first write says what is wrong.
        const KeptFolder::Lock lock = m_folder.lock(lockName(name));
        if (lock.heldElsewhere())
            continue;
        QByteArray bytes;
        GameState state;
        KeptGame::Refusal refusal = m_folder.read(name, bytes);
        if (refusal == KeptGame::Refusal::None)
            refusal = KeptGame::read(bytes, state);
        if (refusal == KeptGame::Refusal::None) {
            offers.append({name, state});
            m_offered.append({name, lock.fd});
            continue;
        }
        QString error;
        if (refusal == KeptGame::Refusal::Ended)
            m_folder.remove(name, &error); // ended by the player: nothing to say
        else if (refusal == KeptGame::Refusal::NewerVersion && refused)
            refused->append({name, refusal, {}}); // the newer version's: left where it is
        else if (m_folder.exists(name) && refused)
            refused->append({name, refusal, m_folder.moveAside(name)});
        KeptFolder::unlock(lock.fd);
    }
    return offers;
}

void GameKeeper::decline(const QString &fileName)
{
    for (qsizetype i = 0; i < m_offered.size(); ++i) {
        if (m_offered[i].fileName == fileName)
            m_declined.append(m_offered.takeAt(i));
    }
}

void GameKeeper::takeUp(const QString &fileName)
{
    for (qsizetype i = 0; i < m_offered.size(); ++i) {
        if (m_offered[i].fileName != fileName)
            continue;
        if (m_own)
            KeptFolder::unlock(m_own->lockFd);
        m_own = m_offered.takeAt(i);
        break;
    }
    letGo(m_offered);
    letGo(m_declined);
}

QString GameKeeper::takeFreeFile()
{
    // A declined game gives its file to the new one.
    if (!m_declined.isEmpty()) {
        m_own = m_declined.takeFirst();
        return {};
    }
    QString firstError;
    for (int n = 1; n <= FileCount; ++n) {
        const QString name = fileName(n);
        const bool ours = std::any_of(m_offered.cbegin(), m_offered.cend(),
                                      [&name](const Held &held) { return held.fileName == name; });
        if (ours)
            continue;
        const KeptFolder::Lock lock = m_folder.lock(lockName(name));
        if (lock.fd < 0) {
            if (!lock.heldElsewhere() && firstError.isEmpty())
                firstError = QStringLiteral("no se puede crear «%1/%2»: %3")
                                 .arg(m_folder.path(), lockName(name), spanishSystemError(lock.error));
            continue;
        }
        // A file there is a game left by another run (for the next start to
        // offer), or one this version cannot read: neither is written over.
        if (m_folder.exists(name)) {
            KeptFolder::unlock(lock.fd);
            continue;
        }
        m_own = Held{name, lock.fd};
        return {};
    }
    return !firstError.isEmpty() ? firstError
                                 : QStringLiteral("hay demasiadas partidas abiertas a la vez en «%1»").arg(m_folder.path());
}

void GameKeeper::keep(Game &game)
{
    disconnect(m_watch);
    m_game = &game;
    m_watch = connect(&game, &Game::changed, this, &GameKeeper::changed);
    m_timer.stop();
    if (!m_folder.isOpen()) {
        tellFailure(m_folder.error());
        return;
    }
    if (!m_own) {
        if (const QString why = takeFreeFile(); !why.isEmpty()) {
            tellFailure(why);
            return;
        }
    }
    // The games the player declined give way to this one (their locks held
    // until they are gone).
    if (!m_declined.isEmpty()) {
        for (const Held &declined : std::as_const(m_declined)) {
            post([this, name = declined.fileName] {
                QString error;
                m_folder.remove(name, &error);
            });
        }
        waitForWrites();
        letGo(m_declined);
    }
    write();
}

bool GameKeeper::forget(QString *error)
{
    disconnect(m_watch);
    m_game = nullptr;
    m_timer.stop();
    m_retry.stop();
    if (!m_own)
        return true;
    bool removed = false;
    QString why;
    post([this, &removed, &why, name = m_own->fileName] {
        // Where the file cannot go, it is marked ended, so that no start offers it.
        removed = m_folder.remove(name, &why);
        QString ignored;
        if (!removed && m_folder.overwrite(name, KeptGame::endedMark(), &ignored))
            removed = true;
    });
    waitForWrites();
    if (!removed && error)
        *error = why;
    return removed;
}

void GameKeeper::writeNow()
{
    if (m_timer.isActive() || m_retry.isActive()) {
        m_timer.stop();
        write();
    }
    waitForWrites();
}

void GameKeeper::changed()
{
    // The first change starts the clock; later ones ride on the same write.
    if (!m_timer.isActive())
        m_timer.start();
}

void GameKeeper::write()
{
    if (!m_game || !m_own)
        return;
    const GameState state = m_game->state();
    if (const QString why = whyImpossible(state); !why.isEmpty()) {
        // Never over a sound game: the next start could not take this one up.
        qWarning("Ondamar: a game that play cannot reach is not kept (%s)", qPrintable(why));
        tellFailure(KeptGame::reasonText(KeptGame::Refusal::OutOfRange));
        return;
    }
    m_retry.stop();
    post([this, name = m_own->fileName, bytes = KeptGame::write(state)] {
        QString error;
        const bool ok = m_folder.write(name, bytes, &error);
        QMetaObject::invokeMethod(this, [this, ok, error] { written(ok, error); }, Qt::QueuedConnection);
    });
}

void GameKeeper::written(bool ok, const QString &error)
{
    if (!m_game)
        return; // forgotten meanwhile
    if (ok) {
        m_retryDelay = RetryDelay;
        if (m_failureTold) {
            m_failureTold = false;
            Q_EMIT keptAgain();
        }
        return;
    }
    tellFailure(error);
    // Unless a newer change has a write of its own on the way.
    if (!m_timer.isActive()) {
        m_retry.start(m_retryDelay);
        m_retryDelay = std::min(2 * m_retryDelay, int(RetryDelayMax));
    }
}
