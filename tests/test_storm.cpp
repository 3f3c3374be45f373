// SPDX-License-Identifier: GPL-3.0-or-later
// A storm of seeded random input over every window: presses and releases
// anywhere with any button, buttons, menus, pop-up choices, close requests,
// keys and new games, with the program's invariants checked after every
// event. A failure prints the seed and the shortest list of events found
// that still fails.
//
// ONDAMAR_STORM_SEED (first seed), ONDAMAR_STORM_SEEDS (how many seeds) and
// ONDAMAR_STORM_EVENTS (events per seed) change the run; the defaults are
// fixed, so every run of the suite is the same. ONDAMAR_STORM_TRACE=1 prints
// every event as it runs.
//
// The parts: stormevent.h (an event), stormgenerator.* (the next event from
// what the program shows), stormresponder.h (answers to boxes and pop-ups),
// storminvariants.* (what must hold after each event), stormrun.h (a run
// against a fresh program) and stormchild.* (each seed in a child process,
// and the shrinking of a failing list).
#include "stormchild.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

class TestStorm : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    int seedsRun = 0;
    bool shrunk = false;
    StormCounts totals;

private Q_SLOTS:
    void initTestCase() { watchQtWarnings(); }

    // Only in a child process that the seeds below start.
    void child()
    {
        const QString childFolder = qEnvironmentVariable("ONDAMAR_STORM_CHILD");
        if (childFolder.isEmpty())
            QSKIP("runs only in the storm's own child processes");
        runAsChild(childFolder);
    }

    void randomEvents_data()
    {
        QTest::addColumn<quint64>("seed");
        if (qEnvironmentVariableIsSet("ONDAMAR_STORM_CHILD"))
            return;
        const int first = fromEnvironment("ONDAMAR_STORM_SEED", 1);
        const int count = fromEnvironment("ONDAMAR_STORM_SEEDS", 6);
        for (int i = 0; i < count; ++i)
            QTest::addRow("seed %d", first + i) << quint64(first + i);
    }

    void randomEvents()
    {
        QFETCH(quint64, seed);
        QVERIFY(folder.isValid());
        const int count = fromEnvironment("ONDAMAR_STORM_EVENTS", 4000);
        const ChildRun run = runInChild(folder.path(), seed, count);
        ++seedsRun;
        totals += run.counts;
        if (!run)
            return;

        std::fprintf(stderr, "storm: seed %llu failed after %d events: %s\n", static_cast<unsigned long long>(seed),
                     run.failure.at + 1, qPrintable(run.message()));
        // Shrinking takes many replays: only for the first failing seed.
        if (shrunk) {
            QFAIL(qPrintable(QStringLiteral("seed %1: %2 (not shrunk; ONDAMAR_STORM_SEED=%1 ONDAMAR_STORM_SEEDS=1 "
                                            "shrinks it)").arg(seed).arg(run.message())));
        }
        shrunk = true;
        const QList<StormEvent> events = shrink(folder.path(), run.events.mid(0, run.failure.at + 1), run.check(), 90000);
        const ChildRun last = runInChild(folder.path(), std::nullopt, 0, events);
        std::fprintf(stderr, "storm: shortest failing list found (%lld events; the seed alone replays the whole run "
                             "with ONDAMAR_STORM_SEED=%llu ONDAMAR_STORM_SEEDS=1):\n",
                     static_cast<long long>(events.size()), static_cast<unsigned long long>(seed));
        for (int i = 0; i < last.lines.size(); ++i)
            std::fprintf(stderr, "  %3d. %s\n", i + 1, qPrintable(last.lines[i]));
        std::fprintf(stderr, "  then: %s\n", qPrintable(last ? last.message() : QStringLiteral("(no longer fails)")));
        QFAIL(qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(run.message())));
    }

    // A storm that never reached play checked only half the program.
    void someEventsReachedPlay()
    {
        if (qEnvironmentVariableIsSet("ONDAMAR_STORM_CHILD"))
            return;
        QVERIFY2(totals.eventsInPlay > 0,
                 qPrintable(QStringLiteral("no event of %1 reached play after \"JUGAR\"; ask for more "
                                           "(ONDAMAR_STORM_EVENTS)").arg(totals.events)));
    }

    void cleanupTestCase()
    {
        if (qEnvironmentVariableIsSet("ONDAMAR_STORM_CHILD"))
            return;
        std::printf("storm: %d events over %d seeds: %d program runs, %d games begun with \"¡JUGAR!\", "
                    "%d played after \"JUGAR\" (%d events in play), %d ends\n",
                    totals.events, seedsRun, totals.programRuns, totals.gamesStarted, totals.playsStarted,
                    totals.eventsInPlay, totals.programEnds);
    }
};

QTEST_MAIN(TestStorm)
#include "test_storm.moc"
