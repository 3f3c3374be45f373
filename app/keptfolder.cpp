// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/keptfolder.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray encoded(const QString &name)
{
    return QFile::encodeName(name);
}

// Each missing folder of `path` made private, as the XDG base directories ask.
int makePath(const QString &path)
{
    // For "/home/u/.local/x" this makes "/home", then "/home/u", and so on, each with mode 0700;
    // folders already there are left as they are, since EEXIST is passed over.
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QString made;
    for (const QString &part : parts) {
        made += u'/' + part;
        if (::mkdir(encoded(made).constData(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    // Zero for success, otherwise the errno of the first mkdir that failed, which the constructor
    // turns into Spanish.
    return 0;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    // A write may take only part of the bytes, so the loop goes on from where it stopped; an
    // interrupted call is retried.
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return false;
        // A write that takes nothing is reported as a full disk, so the caller's errno gives a
        // reason.
        if (wrote == 0) {
            errno = ENOSPC;
            return false;
        }
        done += wrote;
    }
    return true;
}

} // namespace

QString spanishSystemError(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("el disco está lleno");
    case EDQUOT: return QStringLiteral("se ha agotado la cuota de disco del usuario");
    case EFBIG: return QStringLiteral("el archivo supera el tamaño permitido");
    case EACCES:
    case EPERM: return QStringLiteral("no hay permiso");
    case EROFS: return QStringLiteral("el disco es de solo lectura");
    case EIO: return QStringLiteral("el disco ha dado un error de lectura o escritura");
    case ENOTDIR: return QStringLiteral("parte de la ruta no es una carpeta");
    case ENOENT: return QStringLiteral("la carpeta no existe");
    case ELOOP: return QStringLiteral("en la ruta hay un enlace simbólico");
    case ENAMETOOLONG: return QStringLiteral("la ruta es demasiado larga");
    }
    // An errno with no Spanish wording comes out as its number.
    return QStringLiteral("el sistema ha dado el error número %1").arg(error);
}

KeptFolder::KeptFolder(const QString &path) : m_path(path)
{
    if (const int error = makePath(path)) {
        m_error = QStringLiteral("no se puede crear la carpeta «%1»: %2").arg(path, spanishSystemError(error));
        return;
    }
    // O_NOFOLLOW makes the last component fail with ELOOP when it is a link, and O_DIRECTORY fails
    // with ENOTDIR on anything else; both get the "not a folder" message.
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        m_error = errno == ELOOP || errno == ENOTDIR
            ? QStringLiteral("«%1» no es una carpeta, sino un enlace u otra cosa").arg(path)
            : QStringLiteral("no se puede abrir la carpeta «%1»: %2").arg(path, spanishSystemError(errno));
        return;
    }
    struct stat status{};
    ::fstat(fd, &status);
    // Checked in this order: owner first, then write by group or others (refused), then read or
    // search by them, which is cured with fchmod 0700.
    if (status.st_uid != ::geteuid())
        m_error = QStringLiteral("la carpeta «%1» es de otro usuario").arg(path);
    else if (status.st_mode & (S_IWGRP | S_IWOTH))
        m_error = QStringLiteral("otros usuarios pueden escribir en la carpeta «%1»").arg(path);
    else if ((status.st_mode & 077) && ::fchmod(fd, 0700) != 0)
        m_error = QStringLiteral("otros usuarios pueden ver la carpeta «%1» y no se puede hacer privada: %2")
                      .arg(path, spanishSystemError(errno));
    // On any refusal the descriptor is closed and m_fd stays -1, so isOpen() is false and every
    // later call refuses.
    if (!m_error.isEmpty()) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

KeptFolder::~KeptFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString KeptFolder::describe(const QString &doing, const QString &name, int error) const
{
    // For instance "no se puede escribir «/folder/name»: el disco está lleno".
    return QStringLiteral("no se puede %1 «%2/%3»: %4").arg(doing, m_path, name, spanishSystemError(error));
}

KeptFolder::Lock KeptFolder::lock(const QString &name) const
{
    // A folder that did not open gives EBADF, which heldElsewhere() does not read as a lock held
    // by another process.
    if (m_fd < 0)
        return {-1, EBADF};
    const QByteArray file = encoded(name);
    const auto open = [this, &file] {
        int fd = ::openat(m_fd, file.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a read-only disk or a missing permission leads to the second try; any other
        // failure, or success, returns at once.
        if (fd >= 0 || (errno != EROFS && errno != EACCES))
            return fd;
        // A lock needs no write: an existing file in a folder that cannot be written still serves.
        const int why = errno;
        fd = ::openat(m_fd, file.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        // When the read-only open finds no file, errno goes back to the first failure, so the
        // reason given is why the file could not be made.
        if (fd < 0 && errno == ENOENT)
            errno = why;
        return fd;
    };
    int fd = open();
    struct stat status{};
    // ELOOP from O_NOFOLLOW is confirmed as a link with an lstat-like fstatat before anything is
    // removed.
    if (fd < 0 && errno == ELOOP && ::fstatat(m_fd, file.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISLNK(status.st_mode)) {
        // A link at the lock's name (a restored backup, a synchronised home):
        // it goes, and a lock file of our own takes its place.
        if (::unlinkat(m_fd, file.constData(), 0) == 0 || errno == ENOENT)
            fd = open();
    }
    // The errno here belongs to the last open that failed.
    if (fd < 0)
        return {-1, errno};
    // LOCK_NB makes the call fail at once with EWOULDBLOCK, rather than wait, when another
    // descriptor holds the lock.
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    // errno is saved before close, which could change it.
    if (locked != 0) {
        const int why = errno;
        ::close(fd);
        return {-1, why};
    }
    return {fd, 0};
}

void KeptFolder::unlock(int lockFd)
{
    if (lockFd >= 0)
        ::close(lockFd);
}

bool KeptFolder::exists(const QString &name) const
{
    struct stat status{};
    // Since links are not followed, a link counts as existing even when it leads nowhere.
    return m_fd >= 0 && ::fstatat(m_fd, encoded(name).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

QDateTime KeptFolder::modified(const QString &name) const
{
    struct stat status{};
    if (m_fd < 0 || ::fstatat(m_fd, encoded(name).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    // Seconds and nanoseconds become milliseconds: tv_sec 10 and tv_nsec 2500000 give 10002. A
    // missing file gives an invalid QDateTime.
    return QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000);
}

namespace {

// ".partida.json.0123abcd.tmp": a file that write() makes on its way.
bool isTemporaryName(const QString &name)
{
    // The eight lowercase hex digits that write() puts in every temporary name.
    static constexpr qsizetype Random = 8;
    const QString suffix = QStringLiteral(".tmp");
    // The smallest name that passes is 15 characters long: a leading dot, one character of name, a
    // dot, eight digits and ".tmp".
    if (!name.startsWith(u'.') || !name.endsWith(suffix) || name.size() < 1 + 1 + Random + suffix.size() + 1)
        return false;
    // For ".partida.json.0123abcd.tmp" (26 characters), dot is 26 - 4 - 8 - 1 = 13, the dot before
    // "0123abcd".
    const qsizetype dot = name.size() - suffix.size() - Random - 1;
    if (name.at(dot) != u'.')
        return false;
    for (qsizetype i = dot + 1; i < dot + 1 + Random; ++i) {
        const QChar c = name.at(i);
        if (!c.isDigit() && (c < u'a' || c > u'f'))
            return false;
    }
    return true;
}

} // namespace

void KeptFolder::removeLeftovers() const
{
    for (const QString &name : names()) {
        if (!isTemporaryName(name))
            continue;
        // Its writer holds it locked while it lives.
        const QByteArray file = encoded(name);
        // O_NONBLOCK keeps the open from waiting when something other than a plain file has such a
        // name.
        const int fd = ::openat(m_fd, file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat status{};
        if (fd < 0)
            continue;
        // A lock that can be taken means no writer holds the file. The lock taken here goes with
        // the close.
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(m_fd, file.constData(), 0);
        ::close(fd);
    }
}

QStringList KeptFolder::names() const
{
    QStringList found;
    if (m_fd < 0)
        return found;
    // fdopendir takes over the descriptor it is given and closedir closes it, so it gets a copy
    // and m_fd stays open.
    const int fd = ::dup(m_fd);
    DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return found;
    }
    ::rewinddir(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != u"." && name != u"..")
            found << name;
    }
    ::closedir(dir);
    return found;
}

KeptGame::Refusal KeptFolder::read(const QString &name, QByteArray &bytes) const
{
    using KeptGame::Refusal;
    struct stat status{};
    // An lstat-like check sorts out links and special files before anything is opened.
    if (m_fd < 0 || ::fstatat(m_fd, encoded(name).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return Refusal::Unreadable;
    if (S_ISLNK(status.st_mode))
        return Refusal::SymbolicLink;
    if (!S_ISREG(status.st_mode))
        return Refusal::NotARegularFile;
    const int fd = ::openat(m_fd, encoded(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? Refusal::SymbolicLink : Refusal::Unreadable;
    // One byte past the limit tells a file that is too large.
    bytes.resize(KeptGame::SizeLimit + 1);
    qsizetype filled = 0;
    Refusal refusal = Refusal::None;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            refusal = Refusal::Unreadable;
            break;
        }
        if (got == 0)
            break;
        filled += got;
    }
    ::close(fd);
    // Cuts the buffer to what was read; after a read error it keeps the bytes read before it.
    bytes.truncate(filled);
    return refusal;
}

bool KeptFolder::write(const QString &name, const QByteArray &bytes, QString *error) const
{
    if (m_fd < 0) {
        *error = m_error;
        return false;
    }
    // A new name that nobody can have made in advance: O_EXCL refuses any
    // file or link already there.
    QByteArray temporary;
    int fd = -1;
    // Only a name already taken (EEXIST) leads to another try, at most 100; any other failure
    // stops at once.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        // ".partida.json" plus a random 32-bit number as eight hex digits, zero-padded, for
        // instance ".partida.json.0123abcd.tmp", the form isTemporaryName() and removeLeftovers()
        // know.
        temporary = encoded(QStringLiteral(".%1.%2.tmp").arg(name).arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0')));
        fd = ::openat(m_fd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        *error = describe(QStringLiteral("escribir"), name, errno);
        return false;
    }
    // Locked while it is written: a later start that finds it unlocked knows it was left by a cut write.
    ::flock(fd, LOCK_EX | LOCK_NB);
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Saved before close, which could change errno.
    const int writeError = errno;
    ::close(fd);
    // Made in the same folder, so renameat replaces the old file in one step, and a link at the
    // name is replaced rather than written through.
    if (!written || ::renameat(m_fd, temporary.constData(), m_fd, encoded(name).constData()) != 0) {
        // When the bytes went down, the failure was the rename's; otherwise it is the one saved
        // after the write.
        const int failure = written ? errno : writeError;
        ::unlinkat(m_fd, temporary.constData(), 0);
        *error = describe(QStringLiteral("escribir"), name, failure);
        return false;
    }
    // The rename itself lasts only once the folder is on disk.
    ::fsync(m_fd);
    return true;
}

bool KeptFolder::overwrite(const QString &name, const QByteArray &bytes, QString *error) const
{
    // Without O_CREAT a missing file fails here; O_NOFOLLOW refuses a link.
    const int fd = m_fd < 0 ? -1 : ::openat(m_fd, encoded(name).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status{};
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        *error = describe(QStringLiteral("escribir"), name, fd < 0 ? errno : EPERM);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // The write starts at offset zero and ftruncate cuts off the end of a longer old file. Unlike
    // write(), a cut part-way leaves the file partly new.
    const bool written = writeAll(fd, bytes) && ::ftruncate(fd, bytes.size()) == 0 && ::fsync(fd) == 0;
    if (!written)
        *error = describe(QStringLiteral("escribir"), name, errno);
    ::close(fd);
    return written;
}

bool KeptFolder::remove(const QString &name, QString *error) const
{
    if (m_fd < 0) {
        *error = m_error;
        return false;
    }
    // A file that is already gone counts as removed.
    if (::unlinkat(m_fd, encoded(name).constData(), 0) != 0 && errno != ENOENT) {
        *error = describe(QStringLiteral("borrar"), name, errno);
        return false;
    }
    ::fsync(m_fd);
    return true;
}

QString KeptFolder::moveAside(const QString &name) const
{
    for (int n = 1; m_fd >= 0 && n < 1000; ++n) {
        // n = 1 gives "name.bad", n = 2 "name.2.bad", up to "name.999.bad"; names taken, links
        // included, are skipped.
        const QString aside = n == 1 ? name + QStringLiteral(".bad") : QStringLiteral("%1.%2.bad").arg(name).arg(n);
        if (exists(aside))
            continue;
        if (::renameat(m_fd, encoded(name).constData(), m_fd, encoded(aside).constData()) != 0)
            return {};
        ::fsync(m_fd);
        // The full path, as the message to the player names it.
        return m_path + u'/' + aside;
    }
    return {};
}
