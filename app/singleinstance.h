// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>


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

    // How a start goes: it hands over to the running game, or it is the game
    // and answers later starts, or it is a game that cannot be found
    // (errorString() says why).
    enum class Outcome { HandedOver, Serving, Unreachable };
    // Asks the running game; where none answers, takes the socket. Who takes
    // it is decided by a lock held for the whole run beside the socket: a
    // start that loses the race to another one hands over to it.
    Outcome start(const LaunchTokens &tokens = {});

    // True when a running game of this user answered; it has been handed the
    // tokens and asked to come to the front.
    bool askRunningGame(const LaunchTokens &tokens = {});
    // Takes the lock and starts answering later starts. False when another
    // live start holds the lock (heldElsewhere()) or the socket cannot be
    // made; errorString() then says why. A socket file is removed only by
    // the holder of the lock: it is then one a game left behind.
    bool listen();
    bool heldElsewhere() const { return m_heldElsewhere; }
    QString errorString() const { return m_error; }

    // Runs between a start's first ask and its taking the socket, so that a
    // test can make another start win the race there. By default a pause of
    // ONDAMAR_TEST_START_PAUSE_MS milliseconds, for the tests of two processes.
    void setBeforeTakingSocket(std::function<void()> step) { m_beforeTakingSocket = std::move(step); }
    // How long a start that lost the race waits for the winner to answer.
    static constexpr int HandOverWaitMs = 10000;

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
    // A connection that brought no request of ours, dropped unheard.
    void requestIgnored();

private:
    bool takeLock();
    void acceptWaiting();
    void pauseAccepting();
    void serve(int fd);

    QString lockPath() const { return m_name + QStringLiteral(".lock"); }

    QString m_name;
    QString m_error;
    bool m_heldElsewhere = false;
    std::function<void()> m_beforeTakingSocket;
    int m_lock = -1;
    int m_listener = -1;
    class QSocketNotifier *m_notifier = nullptr;
    // The socket file this game made, so that it removes no other.
    quint64 m_device = 0;
    quint64 m_inode = 0;
};
