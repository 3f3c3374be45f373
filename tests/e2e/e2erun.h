// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every end-to-end test does around its steps: the program under test
// named by the first argument, an X session started before Qt, and the
// program's standard error read once it has ended.
#include "xsession.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <vector>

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
