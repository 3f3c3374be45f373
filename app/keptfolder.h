// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "game/keptgame.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cerrno>

// The private folder that holds kept games, used as git and SQLite use
// theirs: opened once and checked to be the player's own, every file
// reached through it without following links, every write made whole on
// disk before it replaces the file before it. Nothing here is tied to a
// thread; the writes may run on any.
class KeptFolder
{
public:
    // Makes the folder (mode 0700) where it is missing and opens it. It is
    // refused, with the reason in Spanish, unless it is a real folder (not
    // a link) of the player's that no other user may write; one that others
    // may only read or enter is made private.
    explicit KeptFolder(const QString &path);
    ~KeptFolder();
    KeptFolder(const KeptFolder &) = delete;
    KeptFolder &operator=(const KeptFolder &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    // Why the folder cannot be used, when it cannot.
    QString error() const { return m_error; }

    // A lock taken, or why not.
    struct Lock {
        int fd = -1;   // the lock is held while this stays open
        int error = 0; // else why: EWOULDBLOCK while another live process holds it
        bool heldElsewhere() const { return fd < 0 && error == EWOULDBLOCK; }
    };
    // Takes the lock `name` (made mode 0600 if missing) for as long as the
    // returned descriptor stays open: the kernel lets it go with the process,
    // whatever the file holds. A link at the name is replaced, never followed.
    Lock lock(const QString &name) const;
    static void unlock(int lockFd);

    // Removes what writes cut short left behind (a kill, a power cut): the
    // temporary files that no live process is writing.
    void removeLeftovers() const;

    bool exists(const QString &name) const;
    QDateTime modified(const QString &name) const;
    // The names of the folder's entries (not "." and "..").
    QStringList names() const;

    // The file's bytes, refused when it is not a plain readable file of a
    // sensible size. A link is never followed.
    KeptGame::Refusal read(const QString &name, QByteArray &bytes) const;
    // Writes `bytes` to a new file in the folder, syncs it, renames it over
    // `name` and syncs the folder: a power cut leaves the old file or the new
    // one, and a link at `name` is replaced, never written through.
    bool write(const QString &name, const QByteArray &bytes, QString *error) const;
    // Overwrites the plain file `name` where it is, for a folder where no
    // file can be made or removed.
    bool overwrite(const QString &name, const QByteArray &bytes, QString *error) const;
    bool remove(const QString &name, QString *error) const;
    // Moves `name` aside as "name.bad" (or "name.2.bad" …); the new name, or
    // empty when it could not be moved.
    QString moveAside(const QString &name) const;

private:
    QString describe(const QString &doing, const QString &name, int error) const;

    QString m_path;
    QString m_error;
    int m_fd = -1;
};

// A system error as the player reads it: "el disco está lleno" …
QString spanishSystemError(int error);
