// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/socketfolder.h"

#include "app/gamekeeper.h"
#include "app/keptfolder.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QSysInfo>

#include <cstdlib>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString userId = QString::number(getuid());

// The note lives in the player's state folder, which the kept games' folder
// keeps private: read and written through it, never through a link.
QString noteName()
{
    return QStringLiteral("socket-folder-") + QSysInfo::machineHostName();
}

// The folder the note names, when it is still a private one of this user.
QString notedFolder(const KeptFolder &state, const QString &socketName)
{
    QByteArray bytes;
    if (!state.isOpen() || state.read(noteName(), bytes) != KeptGame::Refusal::None)
        return {};
    const QString folder = QFile::decodeName(bytes.left(bytes.indexOf('\n')).trimmed());
    if (!QDir::isAbsolutePath(folder) || !SocketFolder::isPrivateDirectory(folder)
        || !SocketFolder::fits(folder, socketName))
        return {};
    return folder;
}

QString madeFolder(const QString &socketName, QString *problem)
{
    const KeptFolder state(GameKeeper::defaultDirectory());
    if (const QString noted = notedFolder(state, socketName); !noted.isEmpty())
        return noted;
    // Under a long TMPDIR the socket's path may not fit: then in /tmp.
    QString made;
    for (const QString &base : {QDir::tempPath(), QStringLiteral("/tmp")}) {
        QByteArray pattern = QFile::encodeName(QDir(base).filePath(QStringLiteral("ondamar-%1-XXXXXX").arg(userId)));
        if (!SocketFolder::fits(QFile::decodeName(pattern), socketName))
            continue;
        if (::mkdtemp(pattern.data())) {
            made = QFile::decodeName(pattern);
            break;
        }
    }
    if (made.isEmpty()) {
        *problem = QStringLiteral("no se puede crear una carpeta privada en la carpeta temporal «%1»")
                       .arg(QDir::tempPath());
        return {};
    }
    QString why = state.error();
    if (!state.isOpen() || !state.write(noteName(), QFile::encodeName(made) + '\n', &why)) {
        // A folder that later starts cannot find would only hide this game from them.
        ::rmdir(QFile::encodeName(made).constData());
        *problem = QStringLiteral("no se puede anotar la carpeta del socket (%1)").arg(why);
        return {};
    }
    return made;
}

} // namespace

bool SocketFolder::isPrivateDirectory(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

bool SocketFolder::fits(const QString &folder, const QString &socketName)
{
    return QFile::encodeName(QDir(folder).filePath(socketName)).size() < qsizetype(sizeof(sockaddr_un::sun_path));
}


SocketFolder SocketFolder::find(const QString &socketName)
{
    QStringList places;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime))
        places << runtime;
    places << QStringLiteral("/run/user/") + userId;
    for (const QString &place : std::as_const(places)) {
        if (isPrivateDirectory(place) && fits(place, socketName))
            return {place, {}};
    }
    const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("ondamar-") + userId);
    ::mkdir(QFile::encodeName(own).constData(), 0700); // fails when it is there: then it is checked
    if (isPrivateDirectory(own) && fits(own, socketName))
        return {own, {}};
    SocketFolder made;
    made.path = madeFolder(socketName, &made.problem);
    return made;
}
