// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/singleinstance.h"


#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int AnswerTimeoutMs = 1000;
// A request is a few short lines; anything longer is not one of ours.
constexpr qint64 MaxRequestBytes = 4096;

QString safe(QString text)
{
    for (QChar &c : text) {
        if (!c.isLetterOrNumber())
            c = u'_';
    }
    return text;
}

// Only a process of this user may hand over or take a start.
bool peerIsThisUser(qintptr descriptor)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return descriptor >= 0 && getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && peer.uid == getuid();
}

// The request: "front", then the tokens, one "key=value" line each.
QByteArray request(const LaunchTokens &tokens)
{
    QByteArray text = "front\n";
    if (!tokens.startupId.isEmpty())
        text += "startup-id=" + tokens.startupId + '\n';
    if (!tokens.activationToken.isEmpty())
        text += "activation-token=" + tokens.activationToken + '\n';
    return text;
}

std::optional<LaunchTokens> parseRequest(const QByteArray &text)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.value(0) != "front")
        return std::nullopt;
    LaunchTokens tokens;
    for (const QByteArray &line : lines) {
        if (line.startsWith("startup-id="))
            tokens.startupId = line.mid(int(qstrlen("startup-id=")));
        else if (line.startsWith("activation-token="))
            tokens.activationToken = line.mid(int(qstrlen("activation-token=")));
    }
    return tokens;
}

// The user's own place for sockets: logind's runtime directory where there is
// one, else a private directory that the first start makes in the temporary folder.
QString privateDirectory()
{
    const QString runtime = QStringLiteral("/run/user/%1").arg(getuid());
    if (SingleInstance::isPrivateDirectory(runtime))
        return runtime;
    const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("ondamar-%1").arg(getuid()));
    ::mkdir(QFile::encodeName(own).constData(), 0700); // fails when it is there: then it is checked
    return SingleInstance::isPrivateDirectory(own) ? own : QString();
}

} // namespace

LaunchTokens LaunchTokens::fromEnvironment()
{
    return {qgetenv("DESKTOP_STARTUP_ID"), qgetenv("XDG_ACTIVATION_TOKEN")};
}

SingleInstance::SingleInstance(QString name, QObject *parent) : QObject(parent), m_name(std::move(name)) {}

QString SingleInstance::displayKey(const QString &display)
{
    static const QRegularExpression pattern(QStringLiteral("^(.*):(\\d+)(\\.\\d+)?$"));
    const QRegularExpressionMatch match = pattern.match(display);
    if (!match.hasMatch())
        return {};
    QString host = match.captured(1);
    if (host == QLatin1String("unix"))
        host.clear();
    return host + u':' + QString::number(match.captured(2).toUInt());
}

bool SingleInstance::isPrivateDirectory(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

QString SingleInstance::defaultName()
{
    QString display = displayKey(qEnvironmentVariable("DISPLAY"));
    if (display.isEmpty())
        display = QStringLiteral("wayland-") + qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("0"));
    const QString dir = privateDirectory();
    if (dir.isEmpty())
        return {};
    return QDir(dir).filePath(QStringLiteral("ondamar-") + safe(display));
}

bool SingleInstance::askRunningGame(const LaunchTokens &tokens)
{
    if (m_name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(AnswerTimeoutMs))
        return false;
    // A socket that another user holds is not a game of ours.
    if (!peerIsThisUser(socket.socketDescriptor()))
        return false;
    socket.write(request(tokens));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(AnswerTimeoutMs))
            return false;
    }
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    if (m_server)
        return true;
    if (m_name.isEmpty())
        return false;
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Nobody answered, so a socket left there belongs to a game that ended
    // without closing it (killed, or its X server gone).
    if (!server->listen(m_name) && server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(m_name);
        server->listen(m_name);
    }
    if (!server->isListening()) {
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            if (!peerIsThisUser(socket->socketDescriptor())) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            // The request is complete when the later start hangs up.
            connect(socket, &QLocalSocket::disconnected, this, [this, socket] { readRequest(socket); });
            connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                if (socket->bytesAvailable() > MaxRequestBytes)
                    socket->abort();
            });
            if (socket->state() != QLocalSocket::ConnectedState)
                readRequest(socket);
        }
    });
    m_server = server;
    return true;
}

void SingleInstance::readRequest(QLocalSocket *socket)
{
    socket->disconnect(this);
    socket->deleteLater();
    if (socket->bytesAvailable() > MaxRequestBytes)
        return;
    if (const std::optional<LaunchTokens> tokens = parseRequest(socket->readAll()))
        Q_EMIT activationRequested(*tokens);
}
