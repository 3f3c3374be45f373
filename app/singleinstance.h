// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>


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
// through a local socket in a folder that only the player can reach
// (SocketFolder), hands it its launch tokens, asks it to come to the front
// and ends. A socket of another user is never obeyed; when no socket can be
// had, the start is a game of its own and says so.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // The socket for this user and display, in SocketFolder's folder.
    explicit SingleInstance(QObject *parent = nullptr);
    // `name` is the socket's path; empty: every start is a game of its own.
    explicit SingleInstance(QString name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when a running game of this user answered; it has been handed the
    // tokens and asked to come to the front.
    bool askRunningGame(const LaunchTokens &tokens = {});
    // Starts answering later starts. False when the socket cannot be made;
    // errorString() then says why.
    bool listen();
    QString errorString() const { return m_error; }

    // Per display: "ondamar-" and the display's key.
    static QString socketName();
    // The display a DISPLAY text names, as "host:number": ":0", ":0.0" and
    // "unix:0" are one desktop. Empty when the text names no display.
    static QString displayKey(const QString &display);

    // How long a later start may take to send its request.
    static constexpr int RequestTimeoutMs = 5000;
    // A request is a few short lines; anything longer is not one of ours.
    static constexpr qint64 MaxRequestBytes = 4096;

Q_SIGNALS:
    void activationRequested(const LaunchTokens &tokens);

private:
    void acceptWaiting();
    void pauseAccepting();
    void serve(class QLocalSocket *socket);

    QString m_name;
    QString m_error;
    int m_listener = -1;
    class QSocketNotifier *m_notifier = nullptr;
    // The socket file this game made, so that it removes no other.
    quint64 m_device = 0;
    quint64 m_inode = 0;
};
