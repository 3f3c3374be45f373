// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gamekeeper.h"
#include "game/game.h"

#include <QDir>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool pathTaken(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 || errno != ENOENT;
}

// The bytes of the file at `path`, refused when it is not a plain readable
// file of a sensible size. Symbolic links are not followed.
KeptGame::Refusal readPlainFile(const QString &path, QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (::lstat(name.constData(), &status) != 0)
        return KeptGame::Refusal::Unreadable;
    if (S_ISLNK(status.st_mode))
        return KeptGame::Refusal::SymbolicLink;
    if (!S_ISREG(status.st_mode))
        return KeptGame::Refusal::NotARegularFile;
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? KeptGame::Refusal::SymbolicLink : KeptGame::Refusal::Unreadable;
    // One byte past the limit tells a file that is too large.
    bytes.resize(KeptGame::SizeLimit + 1);
    qsizetype filled = 0;
    KeptGame::Refusal refusal = KeptGame::Refusal::None;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            refusal = KeptGame::Refusal::Unreadable;
            break;
        }
        if (got == 0)
            break;
        filled += got;
    }
    ::close(fd);
    bytes.truncate(filled);
    return refusal;
}

} // namespace

QString GameKeeper::defaultDirectory()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/ondamar"));
}

GameKeeper::GameKeeper(const QString &directory, QObject *parent) : QObject(parent), m_directory(directory)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(WriteDelay);
    connect(&m_timer, &QTimer::timeout, this, &GameKeeper::write);
}

GameKeeper::~GameKeeper()
{
    writeNow();
}

QString GameKeeper::filePath() const
{
    return m_directory + u'/' + FileName;
}

bool GameKeeper::makeDirectory(QString *error) const
{
    // Each missing folder made private, as the XDG base directories ask.
    const QStringList parts = m_directory.split(u'/', Qt::SkipEmptyParts);
    QString path;
    for (const QString &part : parts) {
        path += u'/' + part;
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) {
            if (error)
                *error = QStringLiteral("no se puede crear la carpeta «%1»: %2").arg(path, systemError(errno));
            return false;
        }
    }
    return true;
}

bool GameKeeper::claim()
{
    if (m_claimed)
        return true;
    QString error;
    if (!makeDirectory(&error)) {
        // No other run can keep a game here either; the first write says why.
        m_claimed = true;
        return true;
    }
    m_lock = std::make_unique<QLockFile>(m_directory + QStringLiteral("/partida.lock"));
    // A lock is never stale while its run lives, however long the game.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        m_claimed = true;
    } else {
        // Held by a live run: this one keeps nothing. A lock that cannot even
        // be written is a directory that cannot be written: keep trying, the
        // first write says why.
        m_claimed = m_lock->error() != QLockFile::LockFailedError;
    }
    return m_claimed;
}

bool GameKeeper::hasKeptGame() const
{
    return m_claimed && pathTaken(filePath());
}

GameKeeper::Taken GameKeeper::take(Game &game)
{
    Taken taken;
    if (!hasKeptGame()) {
        taken.refusal = KeptGame::Refusal::Unreadable;
        return taken;
    }
    QByteArray bytes;
    taken.refusal = readPlainFile(filePath(), bytes);
    if (taken.refusal == KeptGame::Refusal::None)
        taken.refusal = KeptGame::read(bytes, game);
    if (taken.refusal != KeptGame::Refusal::None)
        taken.movedTo = moveAside();
    return taken;
}

QString GameKeeper::moveAside() const
{
    const QString path = filePath();
    for (int n = 1; n < 1000; ++n) {
        const QString aside = n == 1 ? path + QStringLiteral(".bad") : QStringLiteral("%1.%2.bad").arg(path).arg(n);
        if (pathTaken(aside))
            continue;
        if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0)
            return aside;
        return {};
    }
    return {};
}

void GameKeeper::keep(Game &game)
{
    if (!m_claimed)
        return;
    disconnect(m_watch);
    m_game = &game;
    m_watch = connect(&game, &Game::changed, this, &GameKeeper::changed);
    m_timer.stop();
    write();
}

void GameKeeper::forget()
{
    disconnect(m_watch);
    m_game = nullptr;
    m_timer.stop();
    if (m_claimed)
        QFile::remove(filePath());
}

void GameKeeper::writeNow()
{
    if (m_timer.isActive()) {
        m_timer.stop();
        write();
    }
}

void GameKeeper::changed()
{
    // The first change starts the clock; later ones ride on the same write.
    if (!m_timer.isActive())
        m_timer.start();
}

void GameKeeper::write()
{
    if (!m_game || !m_claimed)
        return;
    QString error;
    if (makeDirectory(&error)) {
        // Unbuffered, so that a short write (a disk filling up) is seen here:
        // through a buffer it passes unnoticed, and the cut-off file would
        // replace the whole one.
        QSaveFile file(filePath());
        const QByteArray bytes = KeptGame::write(*m_game);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            error = file.errorString();
        } else {
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            if (file.write(bytes) != bytes.size()) {
                error = file.error() != QFileDevice::NoError ? file.errorString()
                                                            : QStringLiteral("el disco está lleno");
                file.cancelWriting();
            } else if (!file.commit()) {
                error = file.errorString();
            }
        }
        if (!error.isEmpty())
            error = QStringLiteral("no se puede escribir «%1»: %2").arg(filePath(), error);
    }
    if (!error.isEmpty() && !m_failureTold) {
        m_failureTold = true;
        Q_EMIT writeFailed(error);
    }
}
