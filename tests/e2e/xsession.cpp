// SPDX-License-Identifier: GPL-3.0-or-later
#include "xsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int ServerStartMs = 20000;
constexpr int WindowManagerStartMs = 15000;

bool exitedWith(pid_t pid, int *status)
{
    return waitpid(pid, status, WNOHANG) == pid;
}

QString describe(int status)
{
    if (WIFEXITED(status))
        return QStringLiteral("exit status %1").arg(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return QStringLiteral("signal %1").arg(WTERMSIG(status));
    return QStringLiteral("status %1").arg(status);
}

} // namespace

XSession::XSession(QSize screenSize, WindowManager windowManager)
    : m_screenSize(screenSize), m_windowManagerKind(windowManager)
{
}

XSession::~XSession()
{
    stop(m_windowManager);
    stop(m_server);
}

pid_t XSession::spawn(const QByteArrayList &command, const QString &logName, int keepOpenFd)
{
    const QByteArray log = QFile::encodeName(m_dir.filePath(logName));
    std::vector<char *> argv;
    for (const QByteArray &word : command)
        argv.push_back(const_cast<char *>(word.constData()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The child: goes with the test if the test dies, writes to its log.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int logFd = open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (logFd >= 0) {
        dup2(logFd, STDOUT_FILENO);
        dup2(logFd, STDERR_FILENO);
    }
    if (keepOpenFd >= 0)
        fcntl(keepOpenFd, F_SETFD, 0);
    execvp(argv[0], argv.data());
    _exit(127);
}

void XSession::stop(pid_t &pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    while (!exitedWith(pid, &status)) {
        if (clock.elapsed() > 3000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        QThread::msleep(20);
    }
    pid = 0;
}

QString XSession::logTail(const QString &logName) const
{
    QFile log(m_dir.filePath(logName));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = log.readAll().trimmed();
    return QString::fromLocal8Bit(text.right(600));
}

bool XSession::startServer(QString *error)
{
    if (!m_dir.isValid()) {
        *error = QStringLiteral("cannot create a temporary directory: %1").arg(m_dir.errorString());
        return false;
    }
    int numberPipe[2];
    if (pipe2(numberPipe, O_CLOEXEC) != 0) {
        *error = QStringLiteral("cannot create a pipe: %1").arg(qt_error_string(errno));
        return false;
    }
    // -displayfd: Xvfb takes the first free display number itself and writes
    // it to the pipe once it accepts connections, so parallel runs never clash.
    const QByteArray screen = QStringLiteral("%1x%2x24").arg(m_screenSize.width()).arg(m_screenSize.height()).toLatin1();
    m_server = spawn({"Xvfb", "-displayfd", QByteArray::number(numberPipe[1]), "-screen", "0", screen,
                      "-nolisten", "tcp", "-noreset"},
                     QStringLiteral("xvfb.log"), numberPipe[1]);
    close(numberPipe[1]);
    if (m_server < 0) {
        close(numberPipe[0]);
        m_server = 0;
        *error = QStringLiteral("cannot fork: %1").arg(qt_error_string(errno));
        return false;
    }

    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    while (!number.contains('\n') && clock.elapsed() < ServerStartMs) {
        pollfd readable{numberPipe[0], POLLIN, 0};
        const int ready = poll(&readable, 1, 100);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        char buffer[32];
        const ssize_t n = read(numberPipe[0], buffer, sizeof buffer);
        if (n <= 0)
            break; // Xvfb went away
        number.append(buffer, n);
    }
    close(numberPipe[0]);

    bool isNumber = false;
    const int displayNumber = number.trimmed().toInt(&isNumber);
    if (!number.contains('\n') || !isNumber) {
        int status = 0;
        if (exitedWith(m_server, &status)) {
            m_server = 0;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
                *error = QStringLiteral("Xvfb is not installed (tools/install-deps installs it)");
            else
                *error = QStringLiteral("Xvfb stopped (%1): %2").arg(describe(status), logTail(QStringLiteral("xvfb.log")));
        } else {
            *error = QStringLiteral("Xvfb named no display within %1 s: %2")
                         .arg(ServerStartMs / 1000)
                         .arg(logTail(QStringLiteral("xvfb.log")));
            stop(m_server);
        }
        return false;
    }

    m_display = QStringLiteral(":%1").arg(displayNumber);
    qputenv("DISPLAY", m_display.toLatin1());
    // The run's own XDG directories: Qt finds its runtime directory as on a
    // desktop, and openbox takes its stock configuration, not a user's.
    const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
    const QString config = m_dir.filePath(QStringLiteral("config"));
    QDir().mkpath(runtime);
    QDir().mkpath(config);
    chmod(QFile::encodeName(runtime).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    return true;
}

bool XSession::startWindowManager(QString *error)
{
    // xfwm4 reads its settings over D-Bus, so it gets a session bus of its own.
    const bool xfwm4 = m_windowManagerKind == WindowManager::Xfwm4;
    const QByteArray name = xfwm4 ? "xfwm4" : "openbox";
    m_windowManager = xfwm4 ? spawn({"dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"},
                                    QStringLiteral("windowmanager.log"))
                            : spawn({"openbox", "--sm-disable"}, QStringLiteral("windowmanager.log"));
    if (m_windowManager < 0) {
        m_windowManager = 0;
        *error = QStringLiteral("cannot fork: %1").arg(qt_error_string(errno));
        return false;
    }
    // A window manager announces itself on the root window.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < WindowManagerStartMs) {
        int status = 0;
        if (exitedWith(m_windowManager, &status)) {
            m_windowManager = 0;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
                *error = QStringLiteral("%1 is not installed (tools/install-deps installs it)").arg(name);
            else
                *error = QStringLiteral("%1 stopped (%2): %3").arg(name, describe(status), logTail(QStringLiteral("windowmanager.log")));
            return false;
        }
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (!xprop.waitForFinished(5000)) {
            *error = QStringLiteral("xprop (x11-utils) does not run: %1").arg(xprop.errorString());
            return false;
        }
        if (xprop.readAllStandardOutput().contains("window id"))
            return true;
        QThread::msleep(50);
    }
    *error = QStringLiteral("%1 did not take the screen within %2 s: %3")
                 .arg(name).arg(WindowManagerStartMs / 1000)
                 .arg(logTail(QStringLiteral("windowmanager.log")));
    return false;
}
