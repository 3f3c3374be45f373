// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every end-to-end test does around its steps: the program under test
// named by the first argument, an X session started before Qt, and the
// program's standard error read once it has ended.
#include "desktop.h"
#include "xsession.h"

#include <QDir>
#include <QFile>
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

// The activation service's trace, on in every run: on a failure it is
// saved beside the screen, and its lines are no report of the program's.
inline const QString ActivationTraceRules = QStringLiteral("ondamar.activation.debug=true");
inline const QString ActivationTracePrefix = QStringLiteral("ondamar.activation: ");

// Starts the program on the session's display with `environment` (the xcb
// platform and the trace added), ended with the test if the test dies; the
// desktop then watches its windows. Empty, or what went wrong.
inline QString startProgram(QProcess &program, QProcessEnvironment environment, Desktop &desktop)
{
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), ActivationTraceRules);
    program.setProcessEnvironment(environment);
    program.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    program.setProperty("stderrSoFar", QByteArray());
    program.start();
    if (!program.waitForStarted(10000))
        return QStringLiteral("cannot start %1: %2").arg(program.program(), program.errorString());
    desktop.watch(program.processId());
    return {};
}

// Everything the program has written to standard error so far.
inline QByteArray stderrSoFar(QProcess &program)
{
    const QByteArray all = program.property("stderrSoFar").toByteArray() + program.readAllStandardError();
    program.setProperty("stderrSoFar", all);
    return all;
}

// The lines of `output` that are the trace's (`trace`), or all the others.
inline QString linesOf(const QByteArray &output, bool trace)
{
    QStringList kept;
    for (const QString &line : QString::fromLocal8Bit(output).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(ActivationTracePrefix) == trace)
            kept << line;
    }
    return kept.join(u'\n');
}

// After a failed step: the screen as it was, saved as PREFIX-STEP.png, and
// the program's activation trace so far as PREFIX-STEP-activation.log. The
// prefix is the CTest run's name where it gives one (ONDAMAR_E2E_RUN): runs
// of one test program side by side keep their files apart.
inline void saveFailureScreen(const Desktop &desktop, QString prefix, QProcess *program = nullptr)
{
    prefix = qEnvironmentVariable("ONDAMAR_E2E_RUN", prefix);
    const QString path =
        QDir::current().filePath(QStringLiteral("%1-%2.png").arg(prefix, QTest::currentTestFunction()));
    if (desktop.screenshot().save(path))
        qInfo("the screen at the failure: %s", qPrintable(path));
    if (!program)
        return;
    QFile trace(QDir::current().filePath(QStringLiteral("%1-%2-activation.log").arg(prefix, QTest::currentTestFunction())));
    if (trace.open(QIODevice::WriteOnly) && trace.write(linesOf(stderrSoFar(*program), true).toLocal8Bit() + '\n') > 0)
        qInfo("the program's activation trace: %s", qPrintable(trace.fileName()));
}

// The program reports nothing in normal use: any line it wrote, but the
// trace's, is a fault. Ends the program first if it still runs.
inline QString stderrOfEndedProgram(QProcess &program)
{
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(5000);
    }
    const QByteArray output = stderrSoFar(program);
    program.setProperty("stderrSoFar", QByteArray());
    return linesOf(output, false).trimmed();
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
    const int failed = QTest::qExec(&test, count, arguments.data());
    // The window manager's and the X server's side of a failure, beside its screen.
    if (failed) {
        for (const QString &log : session.keepLogs(QDir::currentPath(), qEnvironmentVariable("ONDAMAR_E2E_RUN", QString::fromLatin1(name))))
            std::fprintf(stderr, "the session's log: %s\n", qPrintable(log));
    }
    return failed;
}
