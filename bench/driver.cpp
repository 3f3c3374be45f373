// SPDX-License-Identifier: GPL-3.0-or-later
// ondamar_bench: Ondamar beside a bare Qt window of the own board's size,
// both built from this tree, alternated in one run, on a private Xvfb display
// with openbox, driven with the end-to-end test's X harness (tests/e2e/).
// Prints medians and ratios; exits 1 when a target is missed, 2 when the run
// itself fails.
//
//   ondamar_bench [--pairs N] [--startups N] [--idle SECONDS] [--clicks N]
//                 [--ondamar PATH] [--bare PATH] [--click-bench PATH]
#include "boardonscreen.h"
#include "desktop.h"
#include "game/fleet.h"
#include "median.h"
#include "ui/windowtitles.h"
#include "xsession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// Any error that ends the run; main catches it, prints it and exits with status 2.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

qint64 monotonicNs()
{
    timespec now{};
    // Start-up and faces figures subtract this from the times the probe reports, which only makes
    // sense when both are read on the same monotonic clock.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void sleepMs(int ms) { QThread::msleep(ms); }

// CPU time of all threads, in clock ticks (utime + stime).
long cpuTicks(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        throw Failure("cannot read /proc/PID/stat");
    const QByteArray line = f.readAll();
    // Fields after the command's closing parenthesis start at field 3.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // A missing field reads as empty bytes, which toLong() turns into 0.
    return fields.value(11).toLong() + fields.value(12).toLong();
}

// Times any thread of the process went to sleep and woke up again: a timer
// shows here even when its work is too small for the tick count.
long wakeUps(qint64 pid)
{
    long total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    // Each thread has its own status file; a thread that ends between listing and opening is
    // skipped rather than failing the run.
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(task + QStringLiteral("/status")));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : f.readAll().split('\n')) {
            // Both kinds of context switch are summed, so a forced preemption counts as much as a
            // sleep.
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLong();
        }
    }
    return total;
}

// Peak resident memory, in KiB.
long peakKiB(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        throw Failure("cannot read /proc/PID/status");
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    throw Failure("no VmHWM in /proc/PID/status");
}

// Differences over one idle stretch, not totals since the process started.
struct Idle {
    long ticks = 0;
    long wakeUps = 0;
};

Idle idleOver(qint64 pid, int seconds)
{
    // Two readings around the sleep; only their difference is kept, so whatever was spent before
    // the stretch does not count.
    const long t0 = cpuTicks(pid), w0 = wakeUps(pid);
    sleepMs(seconds * 1000);
    return {cpuTicks(pid) - t0, wakeUps(pid) - w0};
}

// A program under measure, started with the first-paint probe on, on the
// session's display (this process's DISPLAY).
class Subject
{
public:
    explicit Subject(const QString &program)
    {
        // Without QT_QPA_PLATFORM and WAYLAND_DISPLAY the program is left with this session's
        // DISPLAY, so it opens its windows on the Xvfb server.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("XDG_CONFIG_HOME")); // the machine's own, as a player's program reads
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        // The error text in reported() expects the programs to turn their probe on when
        // ONDAMAR_BENCH is set.
        env.insert(QStringLiteral("ONDAMAR_BENCH"), QStringLiteral("1"));
        // Each start keeps its game in a folder of its own: a game kept by
        // the run before would be offered first.
        env.insert(QStringLiteral("XDG_STATE_HOME"), m_state.path());
        m_process.setProcessEnvironment(env);
        // Standard output is thrown away; the probe's lines are read from standard error, line by
        // line, in reported().
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setReadChannel(QProcess::StandardError);
        // Taken before start(), so the start-up figure includes creating and executing the
        // process.
        const qint64 start = monotonicNs();
        m_process.start(program, {});
        if (!m_process.waitForStarted(5000))
            throw Failure(("cannot start " + program).toStdString());
        pid = m_process.processId();
        // The constructor blocks until the first paint is reported, so a Subject is never handed
        // back before its program has painted.
        startupMs = (reported("first-paint") - start) / 1e6;
        faultsBeforePaint = reported("first-paint-faults");
        desktop.watch(pid);
    }

    ~Subject()
    {
        // The program is killed at the end of the Subject's scope; a temporary Subject(bare) in
        // main therefore starts, measures and ends a program within one expression.
        m_process.kill();
        m_process.waitForFinished(3000);
    }

    XWindow waitForWindow(const QString &title) const
    {
        // Waits up to 15 seconds for a window with this title, then throws.
        const std::optional<XWindow> window = desktop.waitFor(title, 15000);
        if (!window)
            throw Failure(("no window " + title + " appeared").toStdString());
        return *window;
    }

    BoardOnScreen waitForBoard(const QString &title) const
    {
        const XWindow window = waitForWindow(title);
        const BoardOnScreen board(window, desktop.clientRect(window));
        // A board without a visible menu bar means the client rectangle was not what the clicks
        // below expect.
        if (board.menuBar().height() <= 0)
            throw Failure(("no menu bar above the board " + title).toStdString());
        return board;
    }

    qint64 pid = 0;
    double startupMs = 0;
    qint64 faultsBeforePaint = 0;
    // The program's windows, and the player's hands on them.
    Desktop desktop;

private:
    // The temporary folder set as XDG_STATE_HOME; it is created before the constructor's body
    // reads its path and removed with the Subject.
    QTemporaryDir m_state;

public:
    // When the probe says `what` happened ("first-paint", "paint frmTablero",
    // "show bare"): its monotonic time in ns.
    qint64 reported(const QByteArray &what)
    {
        // Lines look like "ondamar-bench paint frmTablero 12345": the key is everything between
        // the marker and the last space, so "paint frmTablero" maps to 12345.
        static const QByteArray marker = "ondamar-bench ";
        for (;;) {
            // Every report read so far is kept, so names can be asked for in any order and more
            // than once.
            if (m_reports.contains(what))
                return m_reports.value(what);
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                const qsizetype lastSpace = line.lastIndexOf(' ');
                // Requiring the last space beyond the marker rules out a line with an empty key.
                if (line.startsWith(marker) && lastSpace > marker.size())
                    m_reports.insert(line.mid(marker.size(), lastSpace - marker.size()), line.mid(lastSpace + 1).toLongLong());
            }
            // Each wait for more output lasts at most 15 seconds; a program that stays silent or
            // has ended makes this throw.
            if (!m_reports.contains(what) && !m_process.waitForReadyRead(15000))
                throw Failure(("no \"" + what + "\" reported (is ONDAMAR_BENCH honoured?)").toStdString());
        }
    }

private:
    QHash<QByteArray, qint64> m_reports;
    QProcess m_process;
};

// One run of one program; for the bare window both idle figures hold the same single measure.
struct Sample {
    double startupMs = 0;
    qint64 faultsBeforePaint = 0;
    // Ondamar: from "¡JUGAR!" to both boards' faces on the screen; the bare
    // window: from its show to its first paint.
    double facesMs = 0;
    long peakKiB = 0;
    Idle idleCountry;
    Idle idlePlay;
};

// Ondamar from start to every window open, in play: splash, country window
// ("¡JUGAR!" holds the focus), both boards, the fleet placed, "JUGAR", "Flota".
Sample runOndamar(const QString &program, int idleSeconds)
{
    Subject ondamar(program);
    const Desktop &desktop = ondamar.desktop;
    Sample s;
    s.startupMs = ondamar.startupMs;
    s.faultsBeforePaint = ondamar.faultsBeforePaint;
    const XWindow country = ondamar.waitForWindow(WindowTitle::country());
    // Half a second's pause so that the splash has gone before the idle stretch starts.
    sleepMs(500); // the splash goes as the country window comes
    s.idleCountry = idleOver(ondamar.pid, idleSeconds);

    // Return presses "¡JUGAR!", which holds the focus of the active country window.
    if (desktop.activeWindow() != country) {
        desktop.activate(country);
        sleepMs(300);
    }
    // Taken before the key is sent, so the faces figure includes the key's delivery.
    const qint64 jugar = monotonicNs();
    desktop.keys({QStringLiteral("Return")});
    // The later of the two boards' first paints: both faces must be on the screen.
    s.facesMs = (std::max(ondamar.reported("paint frmTablero"), ondamar.reported("paint frmEnemigo")) - jugar) / 1e6;
    const BoardOnScreen own = ondamar.waitForBoard(WindowTitle::ownBoard());
    const BoardOnScreen enemy = ondamar.waitForBoard(WindowTitle::enemyBoard());

    desktop.click(own.continueButton().center()); // "CONTINUAR"
    // The fleet's ships on rows A, C, E, G and I, each from column 1.
    for (int ship = 0; ship < int(Fleet.size()); ++ship) {
        // Ship i is placed on row 2 × i (0 is A), over columns 1 to its length: with five ships,
        // rows A, C, E, G and I.
        for (int column = 1; column <= Fleet[ship].length; ++column)
            desktop.click(own.cellCentre(2 * ship, column));
    }
    desktop.click(own.gameButton().center()); // "JUGAR"
    desktop.click(own.firstMenuEntry()); // "Flota"
    ondamar.waitForWindow(QStringLiteral("BARCOS Y NAVES"));
    sleepMs(500);
    s.idlePlay = idleOver(ondamar.pid, idleSeconds);
    s.peakKiB = peakKiB(ondamar.pid);

    // Play has begun only if the enemy board takes clicks: its pop-up opens.
    const qsizetype before = desktop.windows().size();
    desktop.click(enemy.cellCentre(9, 10)); // J10
    if (!Desktop::waitUntil([&] { return desktop.windows().size() > before; }, 2000))
        throw Failure("the enemy board did not open its pop-up: the drive did not reach play");
    return s;
}

Sample runBare(const QString &program, int idleSeconds)
{
    Subject bare(program);
    Sample s;
    s.startupMs = bare.startupMs;
    s.faultsBeforePaint = bare.faultsBeforePaint;
    // Both times come from the probe, so no click and no window manager lie in between.
    s.facesMs = (bare.reported("paint bare") - bare.reported("show bare")) / 1e6;
    bare.waitForWindow(QStringLiteral("bare"));
    sleepMs(500);
    s.idlePlay = s.idleCountry = idleOver(bare.pid, idleSeconds);
    s.peakKiB = peakKiB(bare.pid);
    return s;
}

// Figures keyed by the names in bench_clicks' lines; a name never printed reads as 0, which row()
// treats as MISSED when it is the bare figure.
struct ClickFigures {
    std::map<QString, double> medianUs, meanUs;
    std::map<QString, QString> painted;
    std::map<QString, bool> inside;

    double medianOf(const char *name) const { return valueOf(medianUs, name); }
    double meanOf(const char *name) const { return valueOf(meanUs, name); }

private:
    static double valueOf(const std::map<QString, double> &m, const char *name)
    {
        const auto it = m.find(QString::fromLatin1(name));
        return it == m.end() ? 0 : it->second;
    }
};

ClickFigures runClicks(const QString &program, int clicks, int rounds)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The click benchmark runs offscreen, outside the Xvfb session; its standard error goes
    // straight to this terminal.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, {QStringLiteral("--clicks"), QString::number(clicks), QStringLiteral("--rounds"),
                      QString::number(rounds)});
    // Up to ten minutes; a crash or any non-zero status throws Failure.
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw Failure("the click benchmark failed");
    ClickFigures f;
    // Each key=value word of a line, e.g. "painted=33x33" gives the key "painted" and the value
    // "33x33".
    static const QRegularExpression number(QStringLiteral("(\\w+)=([^ ]+)"));
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList words = line.split(' ');
        if (words.size() < 2)
            continue;
        std::map<QString, QString> values;
        for (auto it = number.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            values[m.captured(1)] = m.captured(2);
        }
        // "write kept median_us=…" is stored under "kept"; that line carries no mean, so its mean
        // reads as 0.
        if (words[0] == QStringLiteral("clicks") || words[0] == QStringLiteral("write")) {
            f.medianUs[words[1]] = values[QStringLiteral("median_us")].toDouble();
            f.meanUs[words[1]] = values[QStringLiteral("mean_us")].toDouble();
        } else if (words[0] == QStringLiteral("paint")) {
            f.painted[words[1]] = values[QStringLiteral("painted")];
            f.inside[words[1]] = values[QStringLiteral("inside")] == QStringLiteral("1");
        }
    }
    return f;
}

int intArg(const QStringList &args, const QString &name, int fallback)
{
    const int i = args.indexOf(name);
    // A missing value takes the fallback; a value that is not a number gives 0, e.g. "--idle x"
    // means no idle stretch.
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

QString pathArg(const QStringList &args, const QString &name, const QString &fallback)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

// Set by every row and idle check that misses; read once at the end for the exit status.
bool missed = false;

void row(const char *what, double ondamar, double bare, double limit, const char *unit, int decimals = 1)
{
    // A bare figure of zero cannot give a ratio, and is MISSED. E.g. 105 ms against 100 ms is a
    // ratio of 1.05, just met under a limit of 1.05.
    const double ratio = bare > 0 ? ondamar / bare : 0;
    const bool ok = bare > 0 && ratio <= limit;
    missed |= !ok;
    std::printf("  %-34s %9.*f %9.*f %-4s %6.2f   <= %.2f  %s\n", what, decimals, ondamar, decimals, bare, unit,
                ratio, limit, ok ? "ok" : "MISSED");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString here = QCoreApplication::applicationDirPath();
    // At least one pair, however the option reads; extra start-ups are never negative.
    const int pairs = std::max(1, intArg(args, QStringLiteral("--pairs"), 7));
    const int idleSeconds = intArg(args, QStringLiteral("--idle"), 5);
    const int clicks = intArg(args, QStringLiteral("--clicks"), 500);
    // Start-ups alone are quick and noisy: a few more pairs of them after each full pair.
    const int extraStartups = std::max(0, intArg(args, QStringLiteral("--startups"), 3));
    // By default the three programs are looked for relative to this program's own folder.
    const QString ondamar = pathArg(args, QStringLiteral("--ondamar"), here + QStringLiteral("/../ondamar"));
    const QString bare = pathArg(args, QStringLiteral("--bare"), here + QStringLiteral("/bench_bare_window"));
    const QString clickBench = pathArg(args, QStringLiteral("--click-bench"), here + QStringLiteral("/bench_clicks"));

    try {
        XSession session(QSize(1280, 1024));
        QString error;
        if (!session.startServer(&error) || !session.startWindowManager(&error))
            throw Failure(error.toStdString());
        std::printf("Ondamar beside a bare Qt window: %d pairs on Xvfb %s, %d s idle, %d cores\n", pairs,
                    qPrintable(session.display()), idleSeconds, QThread::idealThreadCount());
        std::fflush(stdout);

        { // one start of each, unmeasured, so that both find their libraries in the page cache
            Subject warmOndamar(ondamar);
            Subject warmBare(bare);
        }
        std::vector<Sample> ours, theirs;
        std::vector<double> ourStartups, theirStartups;
        for (int i = 0; i < pairs; ++i) {
            ours.push_back(runOndamar(ondamar, idleSeconds));
            theirs.push_back(runBare(bare, idleSeconds));
            ourStartups.push_back(ours.back().startupMs);
            theirStartups.push_back(theirs.back().startupMs);
            for (int j = 0; j < extraStartups; ++j) {
                // With j = 0 the bare window starts first and with j = 1 Ondamar does, so neither
                // always starts into a cache warmed by the other; each extra round adds one start
                // to each list.
                const bool oursFirst = j % 2; // either order in turn
                if (!oursFirst)
                    theirStartups.push_back(Subject(bare).startupMs);
                ourStartups.push_back(Subject(ondamar).startupMs);
                if (oursFirst)
                    theirStartups.push_back(Subject(bare).startupMs);
            }
            std::printf("  pair %d: start-up %6.1f / %6.1f ms, faces %6.1f / %6.1f ms, peak %6.1f / %6.1f MiB, "
                        "idle ticks %ld %ld / %ld, wake-ups %ld %ld / %ld\n",
                        i + 1, ours.back().startupMs, theirs.back().startupMs, ours.back().facesMs,
                        theirs.back().facesMs, ours.back().peakKiB / 1024.0,
                        theirs.back().peakKiB / 1024.0, ours.back().idleCountry.ticks, ours.back().idlePlay.ticks,
                        theirs.back().idlePlay.ticks, ours.back().idleCountry.wakeUps, ours.back().idlePlay.wakeUps,
                        theirs.back().idlePlay.wakeUps);
            std::fflush(stdout);
        }
        // The click benchmark runs as many rounds as there are pairs.
        const ClickFigures c = runClicks(clickBench, clicks, pairs);

        auto med = [](const std::vector<Sample> &v, auto field) {
            std::vector<double> values;
            for (const Sample &s : v)
                values.push_back(field(s));
            return median(values);
        };
        // The worst pair rather than a median: the idle targets must hold in every pair.
        auto most = [](const std::vector<Sample> &v, auto field) {
            long m = 0;
            for (const Sample &s : v)
                m = std::max(m, field(s));
            return m;
        };

        std::printf("\n  %-34s %9s %9s %-4s %6s   %s\n", "median of the pairs", "Ondamar", "bare", "", "ratio",
                    "target");
        // Every start-up counts here, pairs × (1 + extra) of each program: 7 × (1 + 3) = 28 by
        // default.
        row("start-up to first paint", median(ourStartups), median(theirStartups), 1.05, "ms");
        const double faults = med(ours, [](auto &s) { return double(s.faultsBeforePaint); });
        const double bareFaults = med(theirs, [](auto &s) { return double(s.faultsBeforePaint); });
        std::printf("  %-34s %9.0f %9.0f %-4s %6.2f   (for information)\n", "page faults before the first paint",
                    faults, bareFaults, "", bareFaults > 0 ? faults / bareFaults : 0.0);
        const double faces = med(ours, [](auto &s) { return s.facesMs; });
        const double bareFaces = med(theirs, [](auto &s) { return s.facesMs; });
        std::printf("  %-34s %9.1f %9.1f %-4s %6.2f   (for information: the bare window's show to paint)\n",
                    "\"¡JUGAR!\" to both boards' faces", faces, bareFaces, "ms", bareFaces > 0 ? faces / bareFaces : 0.0);
        row("peak memory, every window open", med(ours, [](auto &s) { return s.peakKiB / 1024.0; }),
            med(theirs, [](auto &s) { return s.peakKiB / 1024.0; }), 1.25, "MiB");
        row("cell click, own board", c.medianOf("own-board"), c.medianOf("bare"), 2.0, "us");
        row("cell click, enemy board", c.medianOf("enemy-board"), c.medianOf("bare"), 2.0, "us");
        for (const QString &board : {QStringLiteral("own-board"), QStringLiteral("enemy-board"), QStringLiteral("bare")}) {
            // A board whose paint line never came counts as painting beyond its square.
            const bool inside = c.inside.count(board) && c.inside.at(board);
            missed |= !inside;
            std::printf("  %-34s %s px, %s\n", qPrintable(QStringLiteral("painted by a click, ") + board),
                        qPrintable(c.painted.count(board) ? c.painted.at(board) : QStringLiteral("?")),
                        inside ? "within the cell's square  ok" : "beyond the cell's square  MISSED");
        }
        row("cell click, own board, disk busy", c.medianOf("own-board-writing"), c.medianOf("bare"), 2.0, "us");
        std::printf("  %-34s %9.1f us (for information: includes the pop-up window)\n",
                    "enemy click through its pop-up", c.medianOf("enemy-board-popup"));
        std::printf("  %-34s %9.1f us (for information: on the keeper's own thread, syncs included)\n",
                    "one kept write", c.medianOf("kept"));
        std::printf("  (click means: own %.1f / enemy %.1f / bare %.1f us; %zu start-up pairs)\n",
                    c.meanOf("own-board"), c.meanOf("enemy-board"), c.meanOf("bare"), ourStartups.size());

        const long countryTicks = most(ours, [](auto &s) { return s.idleCountry.ticks; });
        const long playTicks = most(ours, [](auto &s) { return s.idlePlay.ticks; });
        const long countryWakes = most(ours, [](auto &s) { return s.idleCountry.wakeUps; });
        const long playWakes = most(ours, [](auto &s) { return s.idlePlay.wakeUps; });
        const long bareTicks = most(theirs, [](auto &s) { return s.idlePlay.ticks; });
        const long bareWakes = most(theirs, [](auto &s) { return s.idlePlay.wakeUps; });
        auto idleRow = [&](const char *what, long ticks, long wakes) {
            // The idle target is exactly zero ticks and zero wake-ups; the bare window's figures
            // are printed beside them only for comparison.
            const bool ok = ticks == 0 && wakes == 0;
            missed |= !ok;
            std::printf("  %-34s %4ld ticks, %3ld wake-ups (bare %ld, %ld)   = 0  %s\n", what, ticks, wakes,
                        bareTicks, bareWakes, ok ? "ok" : "MISSED");
        };
        std::printf("  idle over %d s, worst pair:\n", idleSeconds);
        idleRow("  country window", countryTicks, countryWakes);
        idleRow("  in play, every window open", playTicks, playWakes);

        std::printf("\n%s\n", missed ? "A target is MISSED." : "Every target is met.");
        // 1 when any target is missed, as opposed to 2 for a run that failed.
        return missed ? 1 : 0;
    } catch (const Failure &e) {
        std::fprintf(stderr, "ondamar_bench: %s\n", e.what());
        return 2;
    }
}
