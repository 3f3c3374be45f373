// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every end-to-end test does around its steps: the program under test
// named by the first argument, an X session started before Qt, and the
// program's standard error read once it has ended.
#include "desktop.h"
#include "xsession.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <vector>

// The desk of the run: 1280 × 1024 at 100 % under openbox unless the run
// asks for another screen (ONDAMAR_E2E_SCREEN=WxH), Qt's scale factor for
// the program (ONDAMAR_E2E_SCALE) or xfwm4 (ONDAMAR_E2E_WM=xfwm4).
inline QSize e2eScreenSize()
{
    const QStringList size = qEnvironmentVariable("ONDAMAR_E2E_SCREEN", QStringLiteral("1280x1024")).split(u'x');
    return {size.value(0).toInt(), size.value(1).toInt()};
}

inline int e2eScale()
{
    return std::max(qEnvironmentVariableIntValue("ONDAMAR_E2E_SCALE"), 1);
}

inline XSession::WindowManager e2eWindowManager()
{
    return qgetenv("ONDAMAR_E2E_WM") == "xfwm4" ? XSession::WindowManager::Xfwm4 : XSession::WindowManager::Openbox;
}

// Starts the program on the session's display with `environment` (the xcb
// platform added), ended with the test if the test dies; the desktop then
// watches its windows. Empty, or what went wrong.
inline QString startProgram(QProcess &program, QProcessEnvironment environment, Desktop &desktop)
{
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    program.start();
    if (!program.waitForStarted(10000))
        return QStringLiteral("cannot start %1: %2").arg(program.program(), program.errorString());
    desktop.watch(program.processId());
    return {};
}

// After a failed step: the screen as it was, saved as PREFIX-STEP.png.
inline void saveFailureScreen(const Desktop &desktop, const QString &prefix)
{
    const QString path =
        QDir::current().filePath(QStringLiteral("%1-%2.png").arg(prefix, QTest::currentTestFunction()));
    if (desktop.screenshot().save(path))
        qInfo("the screen at the failure: %s", qPrintable(path));
}

// The program reports nothing in normal use: any line it wrote is a fault.
// Ends the program first if it still runs.
inline QString stderrOfEndedProgram(QProcess &program)
{
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(5000);
    }
    return QString::fromLocal8Bit(program.readAllStandardError()).trimmed();
}

// main() of an end-to-end test: `Test` is built with the program's path and
// runs with the remaining arguments. `name` and `server` say in a failure
// what could not start.
template <typename Test>
int runEndToEnd(int argc, char *argv[], XSession &session, const char *name, const char *server)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [Qt Test options]\n", argv[0]);
        return 2;
    }
    const QString program = QString::fromLocal8Bit(argv[1]);
    std::vector<char *> arguments{argv[0]};
    for (int i = 2; i < argc; ++i)
        arguments.push_back(argv[i]);
    int count = int(arguments.size());

    QString error;
    if (!session.startServer(&error)) {
        std::fprintf(stderr, "FAIL! the %s test needs %s, and it could not start: %s\n", name, server,
                     qPrintable(error));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(count, arguments.data());
    if (!session.startWindowManager(&error)) {
        std::fprintf(stderr, "FAIL! the %s test needs a window manager, and none could start: %s\n", name,
                     qPrintable(error));
        return 1;
    }
    Test test(program);
    return QTest::qExec(&test, count, arguments.data());
}
