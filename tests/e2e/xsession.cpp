// SPDX-License-Identifier: GPL-3.0-or-later
#include "xsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Time the X server has to write its display number to the pipe before startDisplay gives up and
// stops it.
constexpr int ServerStartMs = 20000;
// One budget shared by the window manager's announcement and its taking in a probe window;
// startBus also waits this long for the bus socket.
constexpr int WindowManagerStartMs = 15000;
// Time each xrandr call in runTool may take before it is stopped and counted as failed.
constexpr int ToolTimeoutMs = 10000;

// Reaps the child without blocking: true only once the process has ended, with its wait status in
// status; after that the pid no longer names a child to wait for.
bool exitedWith(pid_t pid, int *status)
{
    return waitpid(pid, status, WNOHANG) == pid;
}

// Turns a wait status into words for error messages: a normal end gives its exit code, death by a
// signal gives the signal's number, anything else the raw status.
QString describe(int status)
{
    if (WIFEXITED(status))
        return QStringLiteral("exit status %1").arg(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return QStringLiteral("signal %1").arg(WTERMSIG(status));
    return QStringLiteral("status %1").arg(status);
}

} // namespace

// A single screen of this size: startServer runs Xvfb when no monitors were given.
XSession::XSession(QSize screenSize, WindowManager windowManager)
    : m_screenSize(screenSize), m_windowManagerKind(windowManager)
{
}

// With monitors given, startServer runs Xorg with the dummy driver and lays out one output per
// monitor.
XSession::XSession(QList<Monitor> monitors, WindowManager windowManager)
    : m_monitors(std::move(monitors)), m_windowManagerKind(windowManager)
{
}

// Clients go first and the X server they are connected to goes last; stop ignores a pid of zero or
// below, so anything that never started is skipped.
XSession::~XSession()
{
    stop(m_windowManager);
    stop(m_bus);
    stop(m_server);
}

// Forks and runs command with stdout and stderr in logName in the run's directory; returns the
// child's pid, or -1 when fork fails. keepOpenFd names a descriptor that must survive exec, such
// as the server's -displayfd pipe.
pid_t XSession::spawn(const QByteArrayList &command, const QString &logName, int keepOpenFd)
{
    const QByteArray log = QFile::encodeName(m_dir.filePath(logName));
    // The pointers point into command's byte arrays, which stay alive through the exec call in the
    // child; execvp needs the list to end with a null pointer.
    std::vector<char *> argv;
    for (const QByteArray &word : command)
        argv.push_back(const_cast<char *>(word.constData()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The child: goes with the test if the test dies, writes to its log.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Opened with O_TRUNC, so each spawn under the same log name replaces what the last one wrote;
    // if the log cannot be opened the child keeps the test's own output.
    const int logFd = open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (logFd >= 0) {
        dup2(logFd, STDOUT_FILENO);
        dup2(logFd, STDERR_FILENO);
    }
    // Clearing FD_CLOEXEC on this one descriptor lets it cross exec, while every other O_CLOEXEC
    // descriptor closes.
    if (keepOpenFd >= 0)
        fcntl(keepOpenFd, F_SETFD, 0);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails; callers read exit code 127 as "not installed". _exit runs
    // none of the atexit handlers and flushes none of the stdio buffers copied from the parent.
    _exit(127);
}

// SIGTERM first, then polls every 20 ms for about three seconds, then SIGKILL and a blocking wait,
// so the child is reaped in every case; pid is set to zero, which makes a second call a no-op.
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

// At most 600 bytes of a log for an error message; empty when the log cannot be read.
QString XSession::logTail(const QString &logName) const
{
    QFile log(m_dir.filePath(logName));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // Trimmed so that trailing blank lines do not use up the 600 bytes.
    QByteArray text = log.readAll().trimmed();
    // Xorg ends its log with advice; the cause comes first.
    if (const qsizetype fatal = text.indexOf("Fatal server error"); fatal >= 0)
        return QString::fromLocal8Bit(text.mid(fatal, 600));
    return QString::fromLocal8Bit(text.right(600));
}

// Copies every *.log of the run into folder as prefix-name, so xorg.log becomes prefix-xorg.log;
// returns the copies made, and a copy that fails is left out.
QStringList XSession::keepLogs(const QString &folder, const QString &prefix) const
{
    QStringList kept;
    for (const QString &log : QDir(m_dir.path()).entryList({QStringLiteral("*.log")}, QDir::Files)) {
        const QString copy = QDir(folder).filePath(prefix + u'-' + log);
        // QFile::copy does not overwrite, so a copy left by an earlier run is removed first.
        QFile::remove(copy);
        if (QFile::copy(m_dir.filePath(log), copy))
            kept << copy;
    }
    return kept;
}

// Starts the display and sets DISPLAY, then points the XDG variables into the run's directory; on
// false, error says why. The window manager connects to the display this names, so this runs
// first.
bool XSession::startServer(QString *error)
{
    if (!m_dir.isValid()) {
        *error = QStringLiteral("cannot create a temporary directory: %1").arg(m_dir.errorString());
        return false;
    }
    if (m_monitors.isEmpty()) {
        // Xvfb's screen as WIDTHxHEIGHTxDEPTH: a 1280 × 1024 size gives "1280x1024x24".
        const QByteArray screen = QStringLiteral("%1x%2x24").arg(m_screenSize.width()).arg(m_screenSize.height()).toLatin1();
        if (!startDisplay("Xvfb", {"Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, error))
            return false;
    } else {
        // An empty path means the config could not be written, and error is already set.
        const QByteArray config = writeXorgConfig(error);
        if (config.isEmpty())
            return false;
        // Its log in the run's folder, not in /var/log; -sharevts and
        // -novtswitch, as Xorg run by root would otherwise take a virtual
        // terminal and switch the console to it.
        const QByteArray log = QFile::encodeName(m_dir.filePath(QStringLiteral("xorg-server.log")));
        if (!startDisplay("Xorg", {"Xorg", "-config", config, "-logfile", log, "-sharevts", "-novtswitch",
                                   "-nolisten", "tcp", "-noreset"},
                          error))
            return false;
        // The outputs are laid out only after the server accepts connections, since xrandr is one
        // of its clients.
        if (!arrangeMonitors(error))
            return false;
    }

    // The run's own XDG directories: Qt finds its runtime directory as on a
    // desktop, openbox takes its stock configuration, not a user's, and the
    // program keeps its game here, never in the user's folder.
    const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
    const QString config = m_dir.filePath(QStringLiteral("config"));
    const QString state = m_dir.filePath(QStringLiteral("state"));
    QDir().mkpath(runtime);
    QDir().mkpath(config);
    // Qt expects its runtime directory to be readable by the user alone.
    chmod(QFile::encodeName(runtime).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    // Set in this process, so the program and the tools it starts later inherit them.
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));
    return true;
}

// Runs the server and waits for its display number; on success m_server holds its pid and DISPLAY
// names the display, on failure m_server is zero.
bool XSession::startDisplay(const QByteArray &serverName, const QByteArrayList &command, QString *error)
{
    const QString logName = QString::fromLatin1(serverName.toLower()) + QStringLiteral(".log");
    int numberPipe[2];
    // O_CLOEXEC keeps the pipe out of every other spawned program; spawn reopens only the write
    // end, and only for the server.
    if (pipe2(numberPipe, O_CLOEXEC) != 0) {
        *error = QStringLiteral("cannot create a pipe: %1").arg(qt_error_string(errno));
        return false;
    }
    // -displayfd: the server takes the first free display number itself and
    // writes it to the pipe once it accepts connections, so parallel runs
    // never clash.
    QByteArrayList withDisplayFd = command;
    // Inserted after the program name: {"Xvfb", "-displayfd", "5", "-screen", ...} when the write
    // end is descriptor 5.
    withDisplayFd.insert(1, "-displayfd");
    withDisplayFd.insert(2, QByteArray::number(numberPipe[1]));
    m_server = spawn(withDisplayFd, logName, numberPipe[1]);
    // The test's copy of the write end is closed at once, so the server holds the only one, and a
    // read returns zero when the server dies instead of waiting out the deadline.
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
    // The server writes the number followed by a newline; reads collect the pieces until the
    // newline, and the 100 ms poll lets the deadline be checked between them.
    while (!number.contains('\n') && clock.elapsed() < ServerStartMs) {
        pollfd readable{numberPipe[0], POLLIN, 0};
        // A poll broken by a signal (EINTR) or timed out only goes round again; any other poll
        // error ends the wait.
        const int ready = poll(&readable, 1, 100);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        char buffer[32];
        const ssize_t n = read(numberPipe[0], buffer, sizeof buffer);
        if (n <= 0)
            break; // the server went away
        number.append(buffer, n);
    }
    close(numberPipe[0]);

    bool isNumber = false;
    const int displayNumber = number.trimmed().toInt(&isNumber);
    // Without its newline the number may be cut short, so a missing newline and non-numeric text
    // both count as failure.
    if (!number.contains('\n') || !isNumber) {
        const QString name = QString::fromLatin1(serverName);
        int status = 0;
        // A server that has ended is reaped here; one still running after the deadline is stopped
        // so that it does not linger.
        if (exitedWith(m_server, &status)) {
            m_server = 0;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
                *error = QStringLiteral("%1 is not installed (tools/install-deps installs it)").arg(name);
            else
                *error = QStringLiteral("%1 stopped (%2): %3").arg(name, describe(status), logTail(logName));
        } else {
            *error = QStringLiteral("%1 named no display within %2 s: %3")
                         .arg(name).arg(ServerStartMs / 1000).arg(logTail(logName));
            stop(m_server);
        }
        return false;
    }
    // Children spawned afterwards, and X clients this process starts later, find the display
    // through DISPLAY; the xcb connections below use m_display directly.
    m_display = QStringLiteral(":%1").arg(displayNumber);
    qputenv("DISPLAY", m_display.toLatin1());
    return true;
}

// The dummy driver's screen, as large as the monitors together.
QByteArray XSession::writeXorgConfig(QString *error) const
{
    // The union of the monitors' rectangles: for 1368 × 768 at (0,0) and 1920 × 1080 at (1368,0)
    // it reaches right() 3287 and bottom() 1079.
    QRect desk;
    for (const Monitor &monitor : m_monitors)
        desk |= monitor.geometry;
    // The Virtual line gets right()+1 and bottom()+1, since QRect's right and bottom are
    // inclusive: 3288 1080 for the example above.
    const QString path = m_dir.filePath(QStringLiteral("xorg.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return {};
    }
    // No input devices of the machine: the test's pointer and keys come
    // through the XTEST extension.
    file.write(QStringLiteral(R"(Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "card"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "card"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual %1 %2
    EndSubSection
EndSection
)").arg(desk.right() + 1).arg(desk.bottom() + 1).toLatin1());
    // The encoded path goes to Xorg's -config; an empty return signals failure to startServer.
    return QFile::encodeName(path);
}

// One output of the dummy driver for each monitor, with a mode of the
// monitor's size, at the monitor's place.
bool XSession::arrangeMonitors(QString *error)
{
    QRect desk;
    for (const Monitor &monitor : m_monitors)
        desk |= monitor.geometry;
    // The framebuffer must cover every monitor, sized as in writeXorgConfig; this command runs
    // last, after each mode exists.
    QByteArrayList layout{"xrandr", "--fb", QStringLiteral("%1x%2").arg(desk.right() + 1).arg(desk.bottom() + 1).toLatin1()};
    for (int i = 0; i < m_monitors.size(); ++i) {
        const QRect r = m_monitors[i].geometry;
        const QByteArray output = outputName(i).toLatin1();
        // Mode names ondamar0, ondamar1 and so on, one per monitor index, so the modes of
        // different monitors never share a name.
        const QByteArray mode = "ondamar" + QByteArray::number(i);
        // Blanking just wide enough for a valid mode at 60 Hz.
        const int width = r.width(), height = r.height();
        // Pixel clock in MHz = total width × total height × 60: for 1920 × 1080, 1944 × 1083 × 60
        // / 1e6 gives 126.32; for 1368 × 768 it gives 64.39.
        const QByteArray clock = QByteArray::number((width + 24) * (height + 3) * 60 / 1e6, 'f', 2);
        QByteArrayList newMode{"xrandr", "--newmode", mode, clock};
        // Horizontal display, sync start, sync end and total, followed by the same four vertical
        // values.
        for (int x : {width, width + 8, width + 16, width + 24})
            newMode << QByteArray::number(x);
        for (int y : {height, height + 1, height + 2, height + 3})
            newMode << QByteArray::number(y);
        // A mode must be created and attached to its output before --output can select it; the
        // first failing call stops the layout and leaves its error.
        if (!runTool(newMode, error) || !runTool({"xrandr", "--addmode", output, mode}, error))
            return false;
        layout << "--output" << output << "--mode" << mode << "--pos"
               << QStringLiteral("%1x%2").arg(r.x()).arg(r.y()).toLatin1();
        // Sets the output's primary flag, which X clients read as the primary monitor.
        if (m_monitors[i].primary)
            layout << "--primary";
    }
    // One call positions all outputs and sizes the framebuffer together.
    return runTool(layout, error);
}

// Runs a helper to its end and is true only for exit code 0; 127 from spawn's failed exec means
// the tool is missing, and other failures quote its log.
bool XSession::runTool(const QByteArrayList &command, QString *error)
{
    // All tools share one log, which each spawn truncates, so the quoted tail belongs to the
    // failing call.
    const QString logName = QStringLiteral("tool.log");
    const QString name = QString::fromLatin1(command.join(' '));
    pid_t pid = spawn(command, logName);
    if (pid < 0) {
        *error = QStringLiteral("cannot fork: %1").arg(qt_error_string(errno));
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    while (!exitedWith(pid, &status)) {
        if (clock.elapsed() > ToolTimeoutMs) {
            stop(pid);
            *error = QStringLiteral("%1 did not finish within %2 s").arg(name).arg(ToolTimeoutMs / 1000);
            return false;
        }
        QThread::msleep(10);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        *error = QStringLiteral("%1 is not installed (tools/install-deps installs it)").arg(QString::fromLatin1(command.first()));
    else
        *error = QStringLiteral("%1 failed (%2): %3").arg(name, describe(status), logTail(logName));
    return false;
}

// openbox's stock configuration, without its animation of a window going to
// and coming back from the task bar: a click a step makes while the frame is
// on its way would land on the desktop. Players see it; the steps do not wait for it.
QString XSession::openboxConfig() const
{
    // A missing stock file leaves config empty, and openbox is then told to read that same stock
    // path.
    QFile stock(QStringLiteral("/etc/xdg/openbox/rc.xml"));
    QByteArray config = stock.open(QIODevice::ReadOnly) ? stock.readAll() : QByteArray();
    // If the stock file spells the option otherwise, nothing is replaced and openbox keeps its
    // stock behaviour.
    config.replace("<animateIconify>yes</animateIconify>", "<animateIconify>no</animateIconify>");
    const QString path = m_dir.filePath(QStringLiteral("openbox-rc.xml"));
    QFile file(path);
    // Any failure falls back to the stock path, so openbox still gets a configuration.
    if (config.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(config) != config.size())
        return QStringLiteral("/etc/xdg/openbox/rc.xml");
    return path;
}

// Announced, a window manager may still be starting: a probe window mapped
// until the window manager has taken it in (set its WM_STATE), then gone.
// Waits on the X server's events, on a connection of its own. Under load
// openbox has been seen idle with the probe's map request unanswered, until
// another event reached it: every two seconds without an answer, a property
// of no one's on the root window gives it one.
bool XSession::waitUntilManaging(int timeoutMs, QString *error) const
{
    // A connection of its own, apart from startWindowManager's; the scope guard closes it on every
    // return.
    xcb_connection_t *connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
    const auto done = qScopeGuard([connection] { xcb_disconnect(connection); });
    if (xcb_connection_has_error(connection)) {
        *error = QStringLiteral("cannot connect to the X display %1").arg(m_display);
        return false;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // Interns an atom by name, creating it if new; a failed request yields XCB_ATOM_NONE.
    const auto atom = [connection](const char *name) {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    };
    const xcb_atom_t wmState = atom("WM_STATE");
    const xcb_atom_t nudge = atom("ONDAMAR_TEST_NUDGE");
    // A 1 × 1 window that listens to property changes on itself, so the window manager setting
    // WM_STATE on it arrives as an event.
    const xcb_window_t probe = xcb_generate_id(connection);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    xcb_map_window(connection, probe);
    xcb_flush(connection);
    constexpr int NudgeEveryMs = 2000;
    QElapsedTimer clock, sinceNudge;
    clock.start();
    sinceNudge.start();
    bool managed = false;
    int nudges = 0;
    while (!managed && clock.elapsed() < timeoutMs) {
        if (sinceNudge.elapsed() >= NudgeEveryMs) {
            // The value is the nudge count as a 32-bit CARDINAL; any change to a root property
            // makes an event for a window manager watching the root.
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, nudge, XCB_ATOM_CARDINAL, 32, 1, &nudges);
            xcb_flush(connection);
            ++nudges;
            sinceNudge.restart();
        }
        // Sleeps until an event, the next nudge or the deadline, whichever comes first; the extra
        // millisecond lets the checks above find the interval passed.
        pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&readable, 1, int(std::min<qint64>(NudgeEveryMs - sinceNudge.elapsed(), timeoutMs - clock.elapsed())) + 1);
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            // The high bit marks events sent by another client, so it is cleared before the type
            // is compared.
            if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY) {
                const auto *property = reinterpret_cast<xcb_property_notify_event_t *>(event);
                managed |= property->window == probe && property->atom == wmState;
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection))
            break;
    }
    if (nudges > 0)
        std::fprintf(stderr, "the window manager took a window in only after %d nudges (%lld ms)\n", nudges, clock.elapsed());
    // Read before the probe is destroyed: its map state tells the error message whether the map
    // request was carried out.
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, probe), nullptr), &std::free);
    xcb_destroy_window(connection, probe);
    // The probe and the nudge property are removed either way, so the run leaves nothing of its
    // own on the root window.
    xcb_delete_property(connection, screen->root, nudge);
    xcb_flush(connection);
    if (!managed)
        *error = QStringLiteral("the window manager did not take a window in within %1 s (its map request %2, %3 "
                                "nudges): %4")
                     .arg(timeoutMs / 1000)
                     .arg(attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED ? QStringLiteral("went through")
                                                                                     : QStringLiteral("unanswered"))
                     .arg(nudges)
                     .arg(logTail(QStringLiteral("windowmanager.log")));
    return managed;
}

// A session bus of the session's own, for xfwm4, which reads its settings
// over D-Bus; stopped with the session (dbus-run-session would leave its bus
// running when stopped by a signal).
bool XSession::startBus(QString *error)
{
    // The bus listens on a socket in the run's directory; the socket file appearing is taken as
    // the daemon being ready.
    const QString socket = m_dir.filePath(QStringLiteral("bus"));
    m_bus = spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                   "--address=unix:path=" + QFile::encodeName(socket)},
                  QStringLiteral("bus.log"));
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    // Polls every 10 ms; m_bus of -1 means fork failed, and a daemon that ended is reaped and
    // reported with its log.
    while (!QFileInfo(socket).exists()) {
        if (m_bus <= 0 || exitedWith(m_bus, &status)) {
            m_bus = 0;
            *error = QStringLiteral("dbus-daemon did not start: %1").arg(logTail(QStringLiteral("bus.log")));
            return false;
        }
        // On timeout m_bus still holds the running daemon, which the destructor stops.
        if (clock.elapsed() > WindowManagerStartMs) {
            *error = QStringLiteral("dbus-daemon made no socket within %1 s").arg(WindowManagerStartMs / 1000);
            return false;
        }
        QThread::msleep(10);
    }
    // Handed to xfwm4 through env in startWindowManager.
    m_busAddress = "unix:path=" + QFile::encodeName(socket);
    return true;
}

bool XSession::startWindowManager(QString *error)
{
    // xfwm4 needs the bus running before it starts; openbox starts without one.
    const bool xfwm4 = m_windowManagerKind == WindowManager::Xfwm4;
    const QByteArray name = xfwm4 ? "xfwm4" : "openbox";
    if (xfwm4 && !startBus(error))
        return false;
    // A window manager announces itself on the root window: watched from
    // before it starts.
    xcb_connection_t *connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
    const auto done = qScopeGuard([connection] { xcb_disconnect(connection); });
    if (xcb_connection_has_error(connection)) {
        *error = QStringLiteral("cannot connect to the X display %1").arg(m_display);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The root's property changes are watched before the window manager is spawned, so its
    // announcement cannot fall between the spawn and the watch.
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    static const char checkName[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t *interned = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(sizeof checkName - 1), checkName), nullptr);
    const xcb_atom_t check = interned ? interned->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(interned);
    const auto announced = [&] {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
        // Set, the property holds one 32-bit window id, so four bytes of value mean the window
        // manager has announced itself.
        const bool set = reply && xcb_get_property_value_length(reply) == 4;
        std::free(reply);
        return set;
    };

    // env gives the bus address to xfwm4 alone; openbox gets the file from openboxConfig, with its
    // iconify animation off.
    m_windowManager = xfwm4 ? spawn({"env", "DBUS_SESSION_BUS_ADDRESS=" + m_busAddress, "xfwm4", "--compositor=off",
                                     "--sm-client-disable"},
                                    QStringLiteral("windowmanager.log"))
                            : spawn({"openbox", "--sm-disable", "--config-file", QFile::encodeName(openboxConfig())},
                                    QStringLiteral("windowmanager.log"));
    if (m_windowManager < 0) {
        m_windowManager = 0;
        *error = QStringLiteral("cannot fork: %1").arg(qt_error_string(errno));
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    while (!announced()) {
        int status = 0;
        // A window manager that ended is reaped; exit code 127 means spawn's exec failed because
        // the program is missing.
        if (exitedWith(m_windowManager, &status)) {
            m_windowManager = 0;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
                *error = QStringLiteral("%1 is not installed (tools/install-deps installs it)").arg(name);
            else
                *error = QStringLiteral("%1 stopped (%2): %3").arg(name, describe(status), logTail(QStringLiteral("windowmanager.log")));
            return false;
        }
        if (clock.elapsed() >= WindowManagerStartMs) {
            *error = QStringLiteral("%1 did not take the screen within %2 s: %3")
                         .arg(name).arg(WindowManagerStartMs / 1000)
                         .arg(logTail(QStringLiteral("windowmanager.log")));
            return false;
        }
        // Until a property of the root window changes; a quick look now and
        // then for a window manager that ended.
        pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&readable, 1, 100);
        // Events are only drained, because announced() asks the server again each time round.
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection))
            std::free(event);
    }
    // The probe gets what is left of the same 15 s budget.
    return waitUntilManaging(WindowManagerStartMs - int(clock.elapsed()), error);
}
