// SPDX-License-Identifier: GPL-3.0-or-later
#include "stormchild.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// The files a child writes in its folder.
namespace ChildFiles {
// Both sides share these names. The parent writes replay.events before starting a replay. It reads
// started.events, trace.txt and result.txt back after the child ends.
const QString replay = QStringLiteral("replay.events");
const QString started = QStringLiteral("started.events");
const QString trace = QStringLiteral("trace.txt");
const QString result = QStringLiteral("result.txt");
}

// Two minutes. A child still running then is killed, which runInChild reports as a crash.
constexpr int ChildTimeoutMs = 120000;


// The counts as the child writes them, one a line, and back.
QStringList countsAsText(const StormCounts &c)
{
    // The six counts go in a fixed order, and countsFromText reads them back by the same indices 0
    // to 5, so the two must change together.
    QStringList lines;
    for (int n : {c.events, c.programRuns, c.gamesStarted, c.playsStarted, c.eventsInPlay, c.programEnds})
        lines << QString::number(n);
    return lines;
}

StormCounts countsFromText(const QStringList &lines)
{
    // QStringList::value gives an empty string for a missing index, and toInt turns that into 0. A
    // short or cut-off result therefore yields zero counts, not an error.
    const auto at = [&](int i) { return lines.value(i).toInt(); };
    StormCounts c;
    c.events = at(0);
    c.programRuns = at(1);
    c.gamesStarted = at(2);
    c.playsStarted = at(3);
    c.eventsInPlay = at(4);
    c.programEnds = at(5);
    return c;
}

} // namespace

int fromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    // ok is false when the variable is unset or not a whole number, such as "abc", so the fallback
    // is used. "0" parses and gives 0.
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// Runs `seed` (or, with no seed, the list in `events`) in a child process.
ChildRun runInChild(const QString &folder, std::optional<quint64> seed, int count, const QList<StormEvent> &events)
{
    const QDir dir(folder);
    // These are removed first, so that a child that dies early cannot leave files from an earlier
    // run to be read as its own.
    for (const QString &name : {ChildFiles::replay, ChildFiles::started, ChildFiles::trace, ChildFiles::result})
        QFile::remove(dir.filePath(name));
    // Without a seed the child replays whatever replay.events holds. If the file cannot be
    // written, the child finds no file and replays an empty list.
    if (!seed) {
        QFile file(dir.filePath(ChildFiles::replay));
        if (file.open(QIODevice::WriteOnly)) {
            QDataStream out(&file);
            for (const StormEvent &e : events)
                out << e;
        }
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Whether the seed variable is present decides, in runAsChild, between generating and
    // replaying. The event count is read only in the seeded case.
    env.insert(QStringLiteral("ONDAMAR_STORM_CHILD"), folder);
    if (seed)
        env.insert(QStringLiteral("ONDAMAR_STORM_CHILD_SEED"), QString::number(*seed));
    env.insert(QStringLiteral("ONDAMAR_STORM_CHILD_EVENTS"), QString::number(count));
    child.setProcessEnvironment(env);
    // The child's stderr reaches the test's own output, so sanitizer reports show there. Its
    // stdout is thrown away.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setStandardOutputFile(QProcess::nullDevice());
    // -nocrashhandler is a QTest option that turns off its crash handler, so a crash ends the
    // child at once.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-nocrashhandler"), QStringLiteral("child")});
    // A run that hangs (a loop waiting for an answer that never comes) fails like a crash.
    if (!child.waitForFinished(ChildTimeoutMs)) {
        // After kill the exit status is CrashExit, so a hang takes the crash path below.
        child.kill();
        child.waitForFinished();
    }

    ChildRun run;
    QFile started(dir.filePath(ChildFiles::started));
    if (started.open(QIODevice::ReadOnly)) {
        QDataStream in(&started);
        // Reading stops at the end of the file or at the first record that fails to decode. A
        // record cut short by a crash mid-write is dropped, so only whole events are kept.
        while (!in.atEnd() && in.status() == QDataStream::Ok) {
            StormEvent e;
            in >> e;
            if (in.status() == QDataStream::Ok)
                run.events << e;
        }
    }
    QFile trace(dir.filePath(ChildFiles::trace));
    if (trace.open(QIODevice::ReadOnly | QIODevice::Text))
        run.lines = QString::fromUtf8(trace.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QFile result(dir.filePath(ChildFiles::result));
    // A crash, a kill, a non-zero exit code or a missing result file all mark the run as crashed.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || !result.open(QIODevice::ReadOnly | QIODevice::Text)) {
        run.crashed = true;
        // The crash is put on the last event started. With three events on disk this gives 2; with
        // none it gives -1.
        run.failure.at = int(run.events.size()) - 1;
        return run;
    }
    const QStringList fields = QString::fromUtf8(result.readAll()).split(QLatin1Char('\n'));
    // result.txt holds the check, the message and the index, then the six counts. An empty first
    // line means nothing broke, so failure keeps its default.
    if (fields.size() >= 3 && !fields[0].isEmpty())
        run.failure = Failure{fields[2].toInt(), fields[0], fields[1]};
    run.counts = countsFromText(fields.mid(3));
    return run;
}

// The child's side: runs what the parent asked and writes down every event
// before it runs, so that even a crash leaves the list behind.
void runAsChild(const QString &folder)
{
    Storm storm;
    const QDir dir(folder);
    QFile startedFile(dir.filePath(ChildFiles::started));
    QFile traceFile(dir.filePath(ChildFiles::trace));
    if (!startedFile.open(QIODevice::WriteOnly) || !traceFile.open(QIODevice::WriteOnly | QIODevice::Text))
        qFatal("storm: cannot write in %s", qPrintable(folder));
    QDataStream startedOut(&startedFile);
    // Each event is written and flushed before the storm runs it. After a crash, started.events
    // therefore ends with the event that was running.
    storm.started = [&](const StormEvent &e) {
        startedOut << e;
        startedFile.flush();
        traceFile.write(e.what.toUtf8());
        traceFile.flush();
    };
    // This completes the trace line that started began, adding any answers and then the newline.
    storm.finished = [&](const QStringList &answers) {
        if (!answers.isEmpty())
            traceFile.write((QStringLiteral(" → ") + answers.join(QStringLiteral(", "))).toUtf8());
        traceFile.write("\n");
        traceFile.flush();
    };

    Failure failure;
    bool seedOk = false;
    // ok is false when the variable is unset or does not parse, and that case replays from the
    // file instead.
    const quint64 seed = qEnvironmentVariable("ONDAMAR_STORM_CHILD_SEED").toULongLong(&seedOk);
    if (seedOk) {
        QList<StormEvent> events;
        failure = storm.generateAndRun(seed, fromEnvironment("ONDAMAR_STORM_CHILD_EVENTS", 4000), events);
    } else {
        QList<StormEvent> events;
        QFile file(dir.filePath(ChildFiles::replay));
        if (file.open(QIODevice::ReadOnly)) {
            QDataStream in(&file);
            while (!in.atEnd()) {
                StormEvent e;
                in >> e;
                events << e;
            }
        }
        failure = storm.replay(events);
    }
    // storm is declared before the two files and is destroyed after them. Clearing the callbacks
    // leaves it no references to those files.
    storm.stop();
    storm.started = nullptr;
    storm.finished = nullptr;

    QFile result(dir.filePath(ChildFiles::result));
    if (!result.open(QIODevice::WriteOnly | QIODevice::Text))
        qFatal("storm: cannot write its result");
    // This order (check, message, index, counts) is the one runInChild parses.
    const QStringList fields = QStringList{failure.check, failure.message, QString::number(failure.at)}
                               + countsAsText(storm.counts);
    result.write(fields.join(QLatin1Char('\n')).toUtf8());
}

// Takes events away while the run still fails the same way: first large
// chunks, then single events.
QList<StormEvent> shrink(const QString &folder, QList<StormEvent> events, const QString &check, int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    // A candidate counts only if it fails with the same check. It is then cut just after the
    // failing event, so a replay that fails earlier also sheds its tail.
    auto stillFails = [&](QList<StormEvent> &candidate) {
        const ChildRun run = runInChild(folder, std::nullopt, 0, candidate);
        if (!run || run.check() != check)
            return false;
        candidate = candidate.mid(0, run.failure.at + 1);
        return true;
    };
    // parts is the number of chunks the list is cut into, starting with halves.
    int parts = 2;
    // The budget is checked only between child runs, so the whole shrink can overrun it by up to
    // one child's timeout.
    while (events.size() > 1 && clock.elapsed() < budgetMs) {
        // The division rounds up. With 10 events in 3 parts, chunks are 4 long, starting at 0, 4
        // and 8, and the last chunk holds 2.
        const int chunk = int((events.size() + parts - 1) / parts);
        bool removed = false;
        for (int start = 0; start < events.size() && clock.elapsed() < budgetMs; start += chunk) {
            QList<StormEvent> candidate = events.mid(0, start) + events.mid(start + chunk);
            if (stillFails(candidate)) {
                events = candidate;
                // After a removal the chunks grow again, but never to more than half the list.
                parts = qMax(parts - 1, 2);
                removed = true;
                break;
            }
        }
        if (!removed) {
            // Once chunks are single events and none can be removed, no smaller list is reachable
            // this way.
            if (parts >= events.size())
                break;
            // Doubling is capped at the list size, so chunks shrink down to one event.
            parts = int(qMin<qsizetype>(events.size(), parts * 2));
        }
    }
    return events;
}
