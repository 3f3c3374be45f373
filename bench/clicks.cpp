// SPDX-License-Identifier: GPL-3.0-or-later
// Cell clicks on both boards in play against the bare window's square,
// offscreen and in one process. A click is a press and a release, each
// followed by the events that repaint what it changed; the batches of the
// three alternate. Prints one line per measure for ondamar_bench to read:
//   clicks <name> median_us=… mean_us=… n=… painted=W×H inside=0|1 paints=…
#include "app/gamekeeper.h"
#include "app/keptfolder.h"
#include "game/keptgame.h"
#include "median.h"
#include "tests/paintwatch.h"
#include "tests/testsupport.h"
#include "app/gameflow.h"
#include "barewindow.h"
#include "ui/boardgrid.h"
#include "ui/enemyboardwindow.h"
#include "ui/ownboardwindow.h"
#include "app/helpservices.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPaintEvent>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

namespace {

// One thing to click: a widget, the point in it, the button, and the square
// (in its window's coordinates) that the click may repaint.
struct Target {
    const char *name;
    QWidget *widget;
    QPoint at;
    Qt::MouseButton button;
    QRect square;
    std::function<void()> beforeRelease; // answers a pop-up, when the click opens one
    std::vector<double> micros;
};

double clickOnce(Target &t)
{
    QElapsedTimer timer;
    timer.start();
    QTest::mousePress(t.widget, t.button, Qt::NoModifier, t.at);
    QCoreApplication::processEvents();
    if (t.beforeRelease)
        t.beforeRelease();
    QTest::mouseRelease(t.widget, t.button, Qt::NoModifier, t.at);
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1000.0;
}

QRect squareInWindow(QWidget *widget, const QRect &local)
{
    return local.translated(widget->mapTo(widget->window(), QPoint()));
}

int intArg(const QStringList &args, const QString &name, int fallback)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

// The offscreen platform says at every pop-up that it cannot raise or grab.
void quietPlatform(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (message.startsWith(QLatin1String("This plugin does not support"))
        || message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietPlatform);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStringList args = QCoreApplication::arguments();
    const int rounds = intArg(args, QStringLiteral("--rounds"), 7);
    const int perBatch = intArg(args, QStringLiteral("--clicks"), 500);
    // For a profiler: clicks on one target only ("own-board", "bare", "enemy-board").
    const int onlyAt = args.indexOf(QStringLiteral("--only"));
    const QString only = onlyAt >= 0 ? args.value(onlyAt + 1) : QString();

    HelpServices help;
    GameFlow flow(help);
    flow.game().setCountries(4, 1);
    auto *enemy = static_cast<EnemyBoardWindow *>(flow.show(WindowId::EnemyBoard));
    auto *own = static_cast<OwnBoardWindow *>(flow.show(WindowId::OwnBoard));
    BareWindow bare;
    bare.show();
    for (QWidget *w : {static_cast<QWidget *>(enemy), static_cast<QWidget *>(own), static_cast<QWidget *>(&bare)}) {
        if (!QTest::qWaitForWindowExposed(w)) {
            std::fprintf(stderr, "bench_clicks: a window was never exposed\n");
            return 2;
        }
    }

    // The game is kept as in the program: each click written a moment later.
    QTemporaryDir state;
    GameKeeper keeper(state.path() + QStringLiteral("/ondamar"));
    keeper.keep(flow.game());

    // Into play as a player gets there: past the instructions, the tests' fleet, "JUGAR".
    startPlay(own);
    QCoreApplication::processEvents();
    if (!own->playing() || !enemy->isEnabled()) {
        std::fprintf(stderr, "bench_clicks: the boards did not reach play\n");
        return 2;
    }

    const QRect cell = BoardGrid::cellRect(CellAddress{4, 4}); // E5, amid its neighbours
    std::vector<Target> targets{
        // A shot on the own board: Water to Miss and back.
        {"own-board", own->grid(), cell.center(), Qt::LeftButton, squareInWindow(own->grid(), cell), {}, {}},
        {"bare", bare.clientArea(), BareWindow::Cell.center(), Qt::LeftButton,
         squareInWindow(bare.clientArea(), BareWindow::Cell), {}, {}},
        // The enemy board's left click opens its pop-up, a window of its own;
        // the right button gives the same press feedback without it.
        {"enemy-board", enemy->grid(), cell.center(), Qt::RightButton, squareInWindow(enemy->grid(), cell), {}, {}},
    };
    if (!only.isEmpty()) {
        std::erase_if(targets, [&](const Target &t) { return only != QLatin1String(t.name); });
        if (targets.empty()) {
            std::fprintf(stderr, "bench_clicks: no target %s\n", qPrintable(only));
            return 2;
        }
    }

    // What one click repaints, after a first one that may also move the keyboard's cursor cell.
    for (Target &t : targets) {
        clickOnce(t);
        PaintWatch watch;
        qApp->installEventFilter(&watch);
        clickOnce(t);
        qApp->removeEventFilter(&watch);
        const QRect bounds = watch.paintedInWindow.boundingRect();
        std::printf("paint %s painted=%dx%d inside=%d paints=%d\n", t.name, bounds.width(), bounds.height(),
                    int(t.square.contains(bounds)), watch.paints);
    }

    for (Target &t : targets) // warm-up
        for (int i = 0; i < 200; ++i)
            clickOnce(t);
    for (int round = 0; round < rounds; ++round)
        for (Target &t : targets)
            for (int i = 0; i < perBatch; ++i)
                t.micros.push_back(clickOnce(t));

    // For information: the enemy board's whole left click, through its pop-up
    // (answered at once) to the marked cell.
    QMenu *popup = enemy->popupMenu();
    bool positive = true;
    Target marked{"enemy-board-popup", enemy->grid(), cell.center(), Qt::LeftButton,
                  squareInWindow(enemy->grid(), cell), {}, {}};
    marked.beforeRelease = [&] {
        QAction *choice = popup->actions().at(positive ? 1 : 0); // alternate Hit and Miss
        positive = !positive;
        QTimer::singleShot(0, popup, [popup, choice] {
            if (popup->isVisible())
                QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(choice).center());
        });
    };
    if (only.isEmpty()) {
        for (int i = 0; i < rounds * 30; ++i)
            marked.micros.push_back(clickOnce(marked));
        targets.push_back(std::move(marked));
    }

    // One kept write as the player's disk takes it: the game written whole,
    // synced, renamed over the last one, the folder synced. It runs on the
    // keeper's own thread; this is how long it takes there.
    std::vector<double> writes;
    for (int i = 0; i < 30; ++i) {
        flow.game().setShipSunk(0, i % 2);
        QElapsedTimer timer;
        timer.start();
        keeper.writeNow();
        writes.push_back(timer.nsecsElapsed() / 1000.0);
    }
    std::printf("write kept median_us=%.1f n=%zu\n", median(writes), writes.size());

    // Clicks on the own board while writes and syncs run without a pause
    // beside them: the click must not wait for the disk.
    if (only.isEmpty()) {
        std::atomic<bool> writing = true;
        QThread *writer = QThread::create([&writing, &state] {
            KeptFolder folder(state.path() + QStringLiteral("/ondamar"));
            const QByteArray bytes = KeptGame::endedMark();
            QString error;
            while (writing)
                folder.write(QStringLiteral("bench.json"), bytes, &error);
        });
        writer->start();
        Target busy{"own-board-writing", own->grid(), cell.center(), Qt::LeftButton, squareInWindow(own->grid(), cell), {}, {}};
        for (int round = 0; round < rounds; ++round)
            for (int i = 0; i < perBatch; ++i)
                busy.micros.push_back(clickOnce(busy));
        writing = false;
        writer->wait();
        delete writer;
        targets.push_back(std::move(busy));
    }

    for (const Target &t : targets) {
        const double mean = std::accumulate(t.micros.begin(), t.micros.end(), 0.0) / t.micros.size();
        std::printf("clicks %s median_us=%.1f mean_us=%.1f n=%zu\n", t.name, median(t.micros), mean, t.micros.size());
    }
    std::fflush(stdout);
    flow.end();
    return 0;
}
