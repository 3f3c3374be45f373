// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/singleinstance.h"

#include "ui/windowstack.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <unistd.h>

namespace {

constexpr int AnswerTimeoutMs = 1000;

QString safe(QString text)
{
    for (QChar &c : text) {
        if (!c.isLetterOrNumber())
            c = u'_';
    }
    return text;
}

} // namespace

SingleInstance::SingleInstance(QString name, QObject *parent) : QObject(parent), m_name(std::move(name)) {}

QString SingleInstance::defaultName()
{
    QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        display = qgetenv("WAYLAND_DISPLAY");
    const QString file = QStringLiteral("ondamar-%1-%2").arg(getuid()).arg(safe(QString::fromLocal8Bit(display)));
    // The player's own runtime directory where there is one; else the temporary directory.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(file);
    return file;
}

bool SingleInstance::askRunningGame()
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(AnswerTimeoutMs))
        return false;
    socket.write("front\n");
    socket.waitForBytesWritten(AnswerTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    if (m_server)
        return true;
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Nobody answered, so a socket left there belongs to a game that crashed.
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
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
            Q_EMIT activationRequested();
        }
    });
    m_server = server;
    return true;
}

void bringWindowsToFront()
{
    QWidget *main = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
            continue;
        if (window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        if (!main || window->objectName() == QLatin1String("frmTablero"))
            main = window;
    }
    // In the order they stand, not the order they were made: the tracker
    // stays over the enemy board, an open box over everything.
    if (QWidget *modal = QApplication::activeModalWidget())
        main = modal;
    raiseInStandingOrder(main);
}
