// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArrayList>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

// A private X display for one run of the end-to-end test or the benchmark:
// Xvfb on a display number that no other server holds, with a window manager
// (openbox, or xfwm4 with its thicker frames), so that close requests reach
// the program as they do on a desktop.
//
// Xvfb shows one monitor only. For several, the session runs Xorg with its
// dummy video driver instead, whose RandR outputs DUMMY0, DUMMY1, ... become
// the monitors, each with its own place and size, as on a real desk.
class XSession
{
public:
    enum class WindowManager { Openbox, Xfwm4 };
    struct Monitor {
        QRect geometry; // on the root window
        bool primary = false;
    };

    explicit XSession(QSize screenSize, WindowManager windowManager = WindowManager::Openbox);
    explicit XSession(QList<Monitor> monitors, WindowManager windowManager = WindowManager::Openbox);
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // Starts the X server (with its monitors in place) and points this
    // process's DISPLAY at it. Must run before any Qt GUI object exists.
    // False, with the reason, when no server starts.
    bool startServer(QString *error);

    // The RandR output that shows monitor `index` of the constructor's list.
    static QString outputName(int index) { return QStringLiteral("DUMMY%1").arg(index); }

    // Starts the window manager and waits until it manages the screen (needs a Qt
    // application object, for the tool that asks).
    bool startWindowManager(QString *error);
    QString openboxConfig() const;
    bool waitUntilManaging(int timeoutMs, QString *error) const;

    QString display() const { return m_display; }
    // Holds the servers' logs and the private XDG directories of the run.
    QString workDir() const { return m_dir.path(); }
    // Copies the servers' and the window manager's logs to `folder`, each
    // named PREFIX-LOG; the names of the copies.
    QStringList keepLogs(const QString &folder, const QString &prefix) const;

private:
    bool startDisplay(const QByteArray &serverName, const QByteArrayList &command, QString *error);
    bool arrangeMonitors(QString *error);
    QByteArray writeXorgConfig(QString *error) const;
    bool runTool(const QByteArrayList &command, QString *error);
    bool startBus(QString *error);
    pid_t spawn(const QByteArrayList &command, const QString &logName, int keepOpenFd = -1);
    static void stop(pid_t &pid);
    QString logTail(const QString &logName) const;

    QSize m_screenSize;
    QList<Monitor> m_monitors;
    WindowManager m_windowManagerKind;
    QTemporaryDir m_dir;
    QString m_display;
    pid_t m_server = 0;
    pid_t m_windowManager = 0;
    pid_t m_bus = 0;
    QByteArray m_busAddress;
};
