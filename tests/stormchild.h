// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The random-input test's child processes: each seed (or list of events)
// runs in a child of the test, so that a crash, a sanitizer's report or a
// hang is a finding like a broken invariant, with the events it had started
// on disk; and the shrinking of a failing list by replays.
#include "stormevent.h"
#include "stormrun.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a child process of this test ran and found. A crash (a segfault, a
// sanitizer's report) is a finding like a broken invariant: the events it
// had started are on disk.
struct ChildRun {
    bool crashed = false;
    Failure failure;
    QList<StormEvent> events; // every event started, in order
    QStringList lines;        // each event with what the responder did
    StormCounts counts;
    explicit operator bool() const { return crashed || failure; }
    QString check() const { return crashed ? QStringLiteral("crash") : failure.check; }
    QString message() const { return crashed ? QStringLiteral("the program crashed") : failure.message; }
};

// Runs `seed`'s `count` events (or, with no seed, the list in `events`) in a
// child process, with `folder` for its files.
ChildRun runInChild(const QString &folder, std::optional<quint64> seed, int count, const QList<StormEvent> &events = {});

// The child's side: runs what the parent asked and writes down every event
// before it runs, so that even a crash leaves the list behind.
void runAsChild(const QString &folder);

// Takes events away while the run still fails the same way: first large
// chunks, then single events.
QList<StormEvent> shrink(const QString &folder, QList<StormEvent> events, const QString &check, int budgetMs);

int fromEnvironment(const char *name, int fallback);
