// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

// What a launcher hands the program it starts, so that the window that comes
// up ends the launcher's busy cursor and may take the focus: the X startup id
// (DESKTOP_STARTUP_ID) and the Wayland activation token (XDG_ACTIVATION_TOKEN).
struct LaunchTokens {
    QByteArray startupId;
    QByteArray activationToken;

    // Read before QApplication exists: Qt takes the X startup id for itself.
    static LaunchTokens fromEnvironment();
    bool operator==(const LaunchTokens &) const = default;
};
Q_DECLARE_METATYPE(LaunchTokens)

// One game per player and display. A second start finds the running game
// through a local socket in a directory that only the player can reach, hands
// it its launch tokens, asks it to come to the front and ends. Whenever that
// is in doubt (no private directory, a socket of another user), a start is a
// game of its own.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // `name` is the socket's path; empty: every start is a game of its own.
    explicit SingleInstance(QString name = defaultName(), QObject *parent = nullptr);

    // True when a running game of this user answered; it has been handed the
    // tokens and asked to come to the front.
    bool askRunningGame(const LaunchTokens &tokens = {});
    // Starts answering later starts. False when the socket cannot be made.
    bool listen();

    // Per user and display: in the user's runtime directory /run/user/UID,
    // or else in a private directory ondamar-UID of the temporary folder,
    // whatever XDG_RUNTIME_DIR says, so that every start finds the same one.
    // Empty when neither is private.
    static QString defaultName();
    // The display a DISPLAY text names, as "host:number": ":0", ":0.0" and
    // "unix:0" are one desktop. Empty when the text names no display.
    static QString displayKey(const QString &display);
    // A real directory (not a link) of this user that nobody else may enter.
    static bool isPrivateDirectory(const QString &path);

Q_SIGNALS:
    void activationRequested(const LaunchTokens &tokens);

private:
    void readRequest(class QLocalSocket *socket);

    QString m_name;
    QLocalServer *m_server = nullptr;
};
